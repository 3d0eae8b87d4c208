<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>ClosingMessage</name>
    <message>
        <source>1 hidden file left out</source>
        <translation>1 versteckte Datei nicht aufgenommen</translation>
    </message>
    <message numerus="yes">
        <source>%n hidden files left out</source>
        <translation>
            <numerusform>%n versteckte Datei nicht aufgenommen</numerusform>
            <numerusform>%n versteckte Dateien nicht aufgenommen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n excluded</source>
        <translation>
            <numerusform>%n ausgeschlossen</numerusform>
            <numerusform>%n ausgeschlossen</numerusform>
        </translation>
    </message>
    <message>
        <source>1 link to a folder not followed</source>
        <translation>1 Verknüpfung zu einem Ordner nicht verfolgt</translation>
    </message>
    <message numerus="yes">
        <source>%n links to folders not followed</source>
        <translation>
            <numerusform>%n Verknüpfung zu Ordnern nicht verfolgt</numerusform>
            <numerusform>%n Verknüpfungen zu Ordnern nicht verfolgt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>(%n with files that changed while read)</source>
        <translation>
            <numerusform>(%n mit Dateien, die sich beim Lesen geändert haben)</numerusform>
            <numerusform>(%n mit Dateien, die sich beim Lesen geändert haben)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Files were left out of the archives of %n folder(s):</source>
        <translation>
            <numerusform>In das Archiv von %n Ordner wurden Dateien nicht aufgenommen:</numerusform>
            <numerusform>In die Archive von %n Ordnern wurden Dateien nicht aufgenommen:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>No archive was made for %n folder(s):</source>
        <translation>
            <numerusform>Für %n Ordner wurde kein Archiv erstellt:</numerusform>
            <numerusform>Für %n Ordner wurde kein Archiv erstellt:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n archive(s) made</source>
        <translation>
            <numerusform>%n Archiv erstellt</numerusform>
            <numerusform>%n Archive erstellt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>(%n with files left out)</source>
        <translation>
            <numerusform>(%n mit ausgelassenen Dateien)</numerusform>
            <numerusform>(%n mit ausgelassenen Dateien)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, %2, %3, %4.</source>
        <translation>%1, %2, %3, %4.</translation>
    </message>
    <message numerus="yes">
        <source>%n unchanged</source>
        <translation>
            <numerusform>%n unverändert</numerusform>
            <numerusform>%n unverändert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n renamed</source>
        <translation>
            <numerusform>%n umbenannt</numerusform>
            <numerusform>%n umbenannt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n fehlgeschlagen</numerusform>
            <numerusform>%n fehlgeschlagen</numerusform>
        </translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Fertig.</translation>
    </message>
    <message>
        <source>%1 was archived as %2: an earlier folder in the list has an archive of the same name.</source>
        <translation>%1 wurde als %2 archiviert: Ein Ordner weiter oben in der Liste hat ein Archiv mit demselben Namen.</translation>
    </message>
    <message numerus="yes">
        <source>%n stopped (its older archive kept)</source>
        <translation>
            <numerusform>%n angehalten (das ältere Archiv bleibt erhalten)</numerusform>
            <numerusform>%n angehalten (die älteren Archive bleiben erhalten)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n stopped (nothing written)</source>
        <translation>
            <numerusform>%n angehalten (nichts geschrieben)</numerusform>
            <numerusform>%n angehalten (nichts geschrieben)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n not started</source>
        <translation>
            <numerusform>%n nicht begonnen</numerusform>
            <numerusform>%n nicht begonnen</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>Angehalten.</translation>
    </message>
</context>
<context>
    <name>IncomingTexts</name>
    <message>
        <source>This folder does not exist and was not added:</source>
        <translation>Dieser Ordner existiert nicht und wurde nicht hinzugefügt:</translation>
    </message>
    <message>
        <source>These folders do not exist and were not added:</source>
        <translation>Diese Ordner existieren nicht und wurden nicht hinzugefügt:</translation>
    </message>
    <message>
        <source>Only folders can be added. This is not a folder:</source>
        <translation>Es können nur Ordner hinzugefügt werden. Dies ist kein Ordner:</translation>
    </message>
    <message>
        <source>Only folders can be added. These are not folders:</source>
        <translation>Es können nur Ordner hinzugefügt werden. Dies sind keine Ordner:</translation>
    </message>
</context>
<context>
    <name>RunProgressTexts</name>
    <message>
        <source>%1 (%2 of %3)</source>
        <translation>%1 (%2 von %3)</translation>
    </message>
    <message>
        <source>%1, %2 left in all</source>
        <translation>%1, noch %2 insgesamt</translation>
    </message>
    <message>
        <source>%1, %2 left</source>
        <translation>%1, noch %2</translation>
    </message>
</context>
<context>
    <name>ui::Form1</name>
    <message>
        <source>Double-click item to remove it. Move bar to right and out of window to reveal full names.</source>
        <translation>Doppelklick auf einen Eintrag entfernt ihn. Den Trennstrich nach rechts aus dem Fenster ziehen, um die vollen Namen zu sehen.</translation>
    </message>
    <message>
        <source>Folders to archive</source>
        <translation>Zu archivierende Ordner</translation>
    </message>
    <message>
        <source>Each folder listed here becomes an archive of its own. Delete or double-click removes the selected folder.</source>
        <translation>Aus jedem hier aufgeführten Ordner wird ein eigenes Archiv. Entf oder ein Doppelklick entfernt den ausgewählten Ordner.</translation>
    </message>
    <message>
        <source>&amp;Add One Folder</source>
        <translation>&amp;Einen Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Add All Subfolders &amp;Within Folder</source>
        <translation>Alle &amp;Unterordner hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>&amp;Liste leeren</translation>
    </message>
    <message>
        <source>&amp;Load Sample/Example Files</source>
        <translation>&amp;Beispielordner laden</translation>
    </message>
    <message>
        <source>Adds one folder, picked in a folder dialog, to the list.</source>
        <translation>Fügt der Liste einen Ordner hinzu, der in einem Ordnerdialog gewählt wird.</translation>
    </message>
    <message>
        <source>Adds every folder below a folder picked in a folder dialog, at every depth, to the list.</source>
        <translation>Fügt der Liste alle Ordner in jeder Tiefe unterhalb eines in einem Ordnerdialog gewählten Ordners hinzu.</translation>
    </message>
    <message>
        <source>Removes every folder from the list.</source>
        <translation>Entfernt alle Ordner aus der Liste.</translation>
    </message>
    <message>
        <source>Adds the three sample folders to the list.</source>
        <translation>Fügt der Liste die drei Beispielordner hinzu.</translation>
    </message>
    <message>
        <source>Save Result(s) To This &amp;Folder</source>
        <translation>Ergebnis(se) in diesem &amp;Ordner speichern</translation>
    </message>
    <message>
        <source>Output folder</source>
        <translation>Ausgabeordner</translation>
    </message>
    <message>
        <source>The folder every archive is written to.</source>
        <translation>Der Ordner, in den alle Archive geschrieben werden.</translation>
    </message>
    <message>
        <source>&amp;...</source>
        <translation>&amp;...</translation>
    </message>
    <message>
        <source>Choose the output folder</source>
        <translation>Ausgabeordner wählen</translation>
    </message>
    <message>
        <source>Picks the output folder in a folder dialog.</source>
        <translation>Wählt den Ausgabeordner in einem Ordnerdialog.</translation>
    </message>
    <message>
        <source>Archives each listed folder into an archive of its own; while a run works, stops it.</source>
        <translation>Packt jeden aufgeführten Ordner in ein eigenes Archiv; während eines Durchlaufs hält die Schaltfläche ihn an.</translation>
    </message>
    <message>
        <source>Progress of the run</source>
        <translation>Fortschritt des Durchlaufs</translation>
    </message>
    <message>
        <source>The share of the run done, the folder being archived and the time left.</source>
        <translation>Der erledigte Anteil, der gerade archivierte Ordner und die verbleibende Zeit.</translation>
    </message>
    <message>
        <source>Turns each folder of the list into a ZIP archive of its own.</source>
        <translation>Macht aus jedem Ordner der Liste ein eigenes ZIP-Archiv.</translation>
    </message>
    <message>
        <source>Folder(s)</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Bitte einen Ordner wählen:</translation>
    </message>
    <message>
        <source>&amp;Start Zipping</source>
        <translation>&amp;Zippen starten</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>&amp;Anhalten</translation>
    </message>
    <message>
        <source>No folders added.</source>
        <translation>Keine Ordner hinzugefügt.</translation>
    </message>
    <message>
        <source>No output folder is given. Type its path under &quot;%1&quot; or choose it with &quot;...&quot;.</source>
        <translation>Es ist kein Ausgabeordner angegeben. Tragen Sie seinen Pfad unter „%1“ ein oder wählen Sie ihn mit „...“.</translation>
    </message>
    <message>
        <source>The output folder cannot be read:
%1
%2</source>
        <translation>Der Ausgabeordner kann nicht gelesen werden:
%1
%2</translation>
    </message>
    <message>
        <source>The output folder is a file, not a folder:
%1</source>
        <translation>Der Ausgabeordner ist eine Datei, kein Ordner:
%1</translation>
    </message>
    <message>
        <source>The folder does not exist.</source>
        <translation>Der Ordner existiert nicht.</translation>
    </message>
    <message>
        <source>A run is in progress. Stop it and quit?</source>
        <translation>Ein Durchlauf ist im Gange. Anhalten und beenden?</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.
Create it?</source>
        <translation>Der Ordner %1 existiert nicht.
Soll er angelegt werden?</translation>
    </message>
    <message>
        <source>&amp;Options…</source>
        <translation>&amp;Optionen…</translation>
    </message>
    <message>
        <source>Chooses the level, the archive names, what is left out, and encryption with a password.</source>
        <translation>Legt die Komprimierungsstufe, die Archivnamen, die ausgelassenen Einträge und die Verschlüsselung mit einem Passwort fest.</translation>
    </message>
</context>
<context>
    <name>ui::RunDetails</name>
    <message>
        <source>Made: %1</source>
        <translation>Erstellt: %1</translation>
    </message>
    <message>
        <source>Made with files left out: %1</source>
        <translation>Erstellt, Dateien ausgelassen: %1</translation>
    </message>
    <message>
        <source>Made as %1: an earlier folder in the list has an archive of the same name.</source>
        <translation>Erstellt als %1: Ein Ordner weiter oben in der Liste hat ein Archiv mit demselben Namen.</translation>
    </message>
    <message>
        <source>Unchanged: %1 already held these files.</source>
        <translation>Unverändert: %1 enthielt diese Dateien bereits.</translation>
    </message>
    <message>
        <source>Failed: no archive was made; an older %1 was left as it was.</source>
        <translation>Fehlgeschlagen: Kein Archiv erstellt; das ältere %1 blieb unverändert.</translation>
    </message>
    <message>
        <source>Failed: no archive was made.</source>
        <translation>Fehlgeschlagen: Kein Archiv erstellt.</translation>
    </message>
    <message>
        <source>Not started.</source>
        <translation>Nicht begonnen.</translation>
    </message>
    <message>
        <source>Stopped: no archive was made; an older %1 was left as it was.</source>
        <translation>Angehalten: Kein Archiv erstellt; das ältere %1 blieb unverändert.</translation>
    </message>
    <message>
        <source>Stopped: no archive was made.</source>
        <translation>Angehalten: Kein Archiv erstellt.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 read, %2 written</source>
        <translation>%1 gelesen, %2 geschrieben</translation>
    </message>
    <message>
        <source>Orlanvey: Details</source>
        <translation>Orlanvey: Details</translation>
    </message>
    <message>
        <source>&amp;Find:</source>
        <translation>&amp;Suchen:</translation>
    </message>
    <message>
        <source>Find in the details</source>
        <translation>In den Details suchen</translation>
    </message>
    <message>
        <source>Each folder&apos;s outcome</source>
        <translation>Ergebnis je Ordner</translation>
    </message>
    <message>
        <source>Each folder of the run, what became of it and the archiver&apos;s lines.</source>
        <translation>Jeder Ordner des Durchlaufs, was aus ihm wurde, und die Meldungen des Packprogramms.</translation>
    </message>
    <message>
        <source>&amp;Save Report…</source>
        <translation>Bericht &amp;speichern…</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Save Report</source>
        <translation>Bericht speichern</translation>
    </message>
    <message>
        <source>JSON report (*.json);;CSV report (*.csv)</source>
        <translation>JSON-Bericht (*.json);;CSV-Bericht (*.csv)</translation>
    </message>
    <message>
        <source>The report was not saved: %1 is not a report file.</source>
        <translation>Der Bericht wurde nicht gespeichert: %1 ist keine Berichtsdatei.</translation>
    </message>
    <message>
        <source>The report could not be saved to %1:
%2</source>
        <translation>Der Bericht konnte nicht unter %1 gespeichert werden:
%2</translation>
    </message>
</context>
<context>
    <name>ui::Seams</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>&amp;Details…</source>
        <translation>&amp;Details…</translation>
    </message>
    <message>
        <source>&amp;Open Output Folder</source>
        <translation>Ausgabeordner ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Anwendungsfehler</translation>
    </message>
</context>
<context>
    <name>ui::Splash</name>
    <message>
        <source>&amp;Hide this at next startup</source>
        <translation>Beim nächsten Start &amp;nicht mehr zeigen</translation>
    </message>
</context>
<context>
    <name>ui::OptionsDialog</name>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Store (no compression)</source>
        <translation>Nur speichern (ohne Komprimierung)</translation>
    </message>
    <message>
        <source>stored without compression</source>
        <translation>ohne Komprimierung gespeichert</translation>
    </message>
    <message>
        <source>Fastest</source>
        <translation>Am schnellsten</translation>
    </message>
    <message>
        <source>fastest compression</source>
        <translation>schnellste Komprimierung</translation>
    </message>
    <message>
        <source>Maximum (slow)</source>
        <translation>Maximal (langsam)</translation>
    </message>
    <message>
        <source>maximum compression</source>
        <translation>maximale Komprimierung</translation>
    </message>
    <message>
        <source>name %1</source>
        <translation>Name %1</translation>
    </message>
    <message>
        <source>hidden files</source>
        <translation>versteckte Dateien</translation>
    </message>
    <message numerus="yes">
        <source>%n exclusion(s)</source>
        <translation>
            <numerusform>%n Ausschlussmuster</numerusform>
            <numerusform>%n Ausschlussmuster</numerusform>
        </translation>
    </message>
    <message>
        <source>create the output folder</source>
        <translation>Ausgabeordner anlegen</translation>
    </message>
    <message>
        <source>encrypted with a password</source>
        <translation>mit Passwort verschlüsselt</translation>
    </message>
    <message>
        <source>Options: %1</source>
        <translation>Optionen: %1</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>&amp;Compression:</source>
        <translation>&amp;Komprimierung:</translation>
    </message>
    <message>
        <source>{name} is the folder's name, {date} the run's date (YYYY-MM-DD), {time} its time (HHMMSS); &quot;.zip&quot; is added.</source>
        <translation>{name} ist der Name des Ordners, {date} das Datum des Laufs (JJJJ-MM-TT), {time} seine Uhrzeit (HHMMSS); „.zip“ wird angehängt.</translation>
    </message>
    <message>
        <source>Archive &amp;name:</source>
        <translation>&amp;Name des Archivs:</translation>
    </message>
    <message>
        <source>Include &amp;hidden files</source>
        <translation>&amp;Versteckte Dateien aufnehmen</translation>
    </message>
    <message>
        <source>One pattern a line, matched against each entry's path within the folder and against its name.</source>
        <translation>Ein Muster pro Zeile; es wird mit dem Pfad jedes Eintrags innerhalb des Ordners und mit seinem Namen verglichen.</translation>
    </message>
    <message>
        <source>&amp;Leave out:</source>
        <translation>&amp;Auslassen:</translation>
    </message>
    <message>
        <source>Create the output folder if it is missing</source>
        <translation>Ausgabeordner anlegen, falls er fehlt</translation>
    </message>
    <message>
        <source>&amp;Encrypt with a password (AES-256)</source>
        <translation>Mit Passwort &amp;verschlüsseln (AES-256)</translation>
    </message>
    <message>
        <source>Password for the archives:</source>
        <translation>Passwort für die Archive:</translation>
    </message>
    <message>
        <source>The same password again:</source>
        <translation>Passwort wiederholen:</translation>
    </message>
    <message>
        <source>The two passwords differ. Nothing was archived.</source>
        <translation>Die beiden Passwörter stimmen nicht überein. Es wurde nichts archiviert.</translation>
    </message>
    <message>
        <source>File and folder names, sizes and dates stay visible in an encrypted ZIP archive; only the contents are encrypted.</source>
        <translation>Datei- und Ordnernamen, Größen und Datumsangaben bleiben in einem verschlüsselten ZIP-Archiv sichtbar; nur die Inhalte werden verschlüsselt.</translation>
    </message>
</context>
</TS>
