<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>ClosingMessage</name>
    <message>
        <source>1 hidden file left out</source>
        <translation>1 fichier caché laissé de côté</translation>
    </message>
    <message numerus="yes">
        <source>%n hidden files left out</source>
        <translation>
            <numerusform>%n fichier caché laissé de côté</numerusform>
            <numerusform>%n fichiers cachés laissés de côté</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n excluded</source>
        <translation>
            <numerusform>%n exclu</numerusform>
            <numerusform>%n exclus</numerusform>
        </translation>
    </message>
    <message>
        <source>1 link to a folder not followed</source>
        <translation>1 lien vers un dossier non suivi</translation>
    </message>
    <message numerus="yes">
        <source>%n links to folders not followed</source>
        <translation>
            <numerusform>%n lien vers des dossiers non suivi</numerusform>
            <numerusform>%n liens vers des dossiers non suivis</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>(%n with files that changed while read)</source>
        <translation>
            <numerusform>(%n avec des fichiers modifiés pendant leur lecture)</numerusform>
            <numerusform>(%n avec des fichiers modifiés pendant leur lecture)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Files were left out of the archives of %n folder(s):</source>
        <translation>
            <numerusform>Des fichiers ont été laissés de côté dans l’archive de %n dossier :</numerusform>
            <numerusform>Des fichiers ont été laissés de côté dans les archives de %n dossiers :</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>No archive was made for %n folder(s):</source>
        <translation>
            <numerusform>Aucune archive n’a été créée pour %n dossier :</numerusform>
            <numerusform>Aucune archive n’a été créée pour %n dossiers :</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n archive(s) made</source>
        <translation>
            <numerusform>%n archive créée</numerusform>
            <numerusform>%n archives créées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>(%n with files left out)</source>
        <translation>
            <numerusform>(%n avec des fichiers laissés de côté)</numerusform>
            <numerusform>(%n avec des fichiers laissés de côté)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, %2, %3, %4.</source>
        <translation>%1, %2, %3, %4.</translation>
    </message>
    <message numerus="yes">
        <source>%n unchanged</source>
        <translation>
            <numerusform>%n inchangée</numerusform>
            <numerusform>%n inchangées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n renamed</source>
        <translation>
            <numerusform>%n renommée</numerusform>
            <numerusform>%n renommées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n en échec</numerusform>
            <numerusform>%n en échec</numerusform>
        </translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Terminé.</translation>
    </message>
    <message>
        <source>%1 was archived as %2: an earlier folder in the list has an archive of the same name.</source>
        <translation>%1 a été archivé sous le nom %2 : un dossier placé plus haut dans la liste a une archive du même nom.</translation>
    </message>
    <message numerus="yes">
        <source>%n stopped (its older archive kept)</source>
        <translation>
            <numerusform>%n interrompue (l’ancienne archive est conservée)</numerusform>
            <numerusform>%n interrompues (les anciennes archives sont conservées)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n stopped (nothing written)</source>
        <translation>
            <numerusform>%n interrompue (rien n’a été écrit)</numerusform>
            <numerusform>%n interrompues (rien n’a été écrit)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n not started</source>
        <translation>
            <numerusform>%n non commencée</numerusform>
            <numerusform>%n non commencées</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>Interrompu.</translation>
    </message>
</context>
<context>
    <name>IncomingTexts</name>
    <message>
        <source>This folder does not exist and was not added:</source>
        <translation>Ce dossier n’existe pas et n’a pas été ajouté :</translation>
    </message>
    <message>
        <source>These folders do not exist and were not added:</source>
        <translation>Ces dossiers n’existent pas et n’ont pas été ajoutés :</translation>
    </message>
    <message>
        <source>Only folders can be added. This is not a folder:</source>
        <translation>Seuls des dossiers peuvent être ajoutés. Ceci n’est pas un dossier :</translation>
    </message>
    <message>
        <source>Only folders can be added. These are not folders:</source>
        <translation>Seuls des dossiers peuvent être ajoutés. Ceux-ci ne sont pas des dossiers :</translation>
    </message>
</context>
<context>
    <name>RunProgressTexts</name>
    <message>
        <source>%1 (%2 of %3)</source>
        <translation>%1 (%2 sur %3)</translation>
    </message>
    <message>
        <source>%1, %2 left in all</source>
        <translation>%1, %2 restantes au total</translation>
    </message>
    <message>
        <source>%1, %2 left</source>
        <translation>%1, %2 restantes</translation>
    </message>
</context>
<context>
    <name>ui::Form1</name>
    <message>
        <source>Double-click item to remove it. Move bar to right and out of window to reveal full names.</source>
        <translation>Double-cliquez sur un élément pour le retirer. Faites glisser la barre vers la droite, hors de la fenêtre, pour voir les noms complets.</translation>
    </message>
    <message>
        <source>Folders to archive</source>
        <translation>Dossiers à archiver</translation>
    </message>
    <message>
        <source>Each folder listed here becomes an archive of its own. Delete or double-click removes the selected folder.</source>
        <translation>Chaque dossier de cette liste devient une archive distincte. Suppr ou un double-clic retire le dossier sélectionné.</translation>
    </message>
    <message>
        <source>&amp;Add One Folder</source>
        <translation>&amp;Ajouter un dossier</translation>
    </message>
    <message>
        <source>Add All Subfolders &amp;Within Folder</source>
        <translation>Ajouter les &amp;sous-dossiers</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>&amp;Vider la liste</translation>
    </message>
    <message>
        <source>&amp;Load Sample/Example Files</source>
        <translation>&amp;Charger les exemples</translation>
    </message>
    <message>
        <source>Adds one folder, picked in a folder dialog, to the list.</source>
        <translation>Ajoute à la liste un dossier choisi dans une boîte de dialogue.</translation>
    </message>
    <message>
        <source>Adds every folder below a folder picked in a folder dialog, at every depth, to the list.</source>
        <translation>Ajoute à la liste tous les dossiers, à toutes les profondeurs, situés sous un dossier choisi dans une boîte de dialogue.</translation>
    </message>
    <message>
        <source>Removes every folder from the list.</source>
        <translation>Retire tous les dossiers de la liste.</translation>
    </message>
    <message>
        <source>Adds the three sample folders to the list.</source>
        <translation>Ajoute les trois dossiers d’exemple à la liste.</translation>
    </message>
    <message>
        <source>Save Result(s) To This &amp;Folder</source>
        <translation>Enregistrer le(s) résultat(s) dans ce &amp;dossier</translation>
    </message>
    <message>
        <source>Output folder</source>
        <translation>Dossier de destination</translation>
    </message>
    <message>
        <source>The folder every archive is written to.</source>
        <translation>Le dossier dans lequel toutes les archives sont écrites.</translation>
    </message>
    <message>
        <source>&amp;...</source>
        <translation>&amp;...</translation>
    </message>
    <message>
        <source>Choose the output folder</source>
        <translation>Choisir le dossier de destination</translation>
    </message>
    <message>
        <source>Picks the output folder in a folder dialog.</source>
        <translation>Choisit le dossier de destination dans une boîte de dialogue.</translation>
    </message>
    <message>
        <source>Archives each listed folder into an archive of its own; while a run works, stops it.</source>
        <translation>Archive chaque dossier de la liste dans une archive distincte ; pendant l’opération, l’interrompt.</translation>
    </message>
    <message>
        <source>Progress of the run</source>
        <translation>Progression de l’opération</translation>
    </message>
    <message>
        <source>The share of the run done, the folder being archived and the time left.</source>
        <translation>La part accomplie, le dossier en cours d’archivage et le temps restant.</translation>
    </message>
    <message>
        <source>Turns each folder of the list into a ZIP archive of its own.</source>
        <translation>Transforme chaque dossier de la liste en une archive ZIP distincte.</translation>
    </message>
    <message>
        <source>Folder(s)</source>
        <translation>Dossier(s)</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Veuillez choisir un dossier :</translation>
    </message>
    <message>
        <source>&amp;Start Zipping</source>
        <translation>&amp;Lancer la compression</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>A&amp;rrêter</translation>
    </message>
    <message>
        <source>No folders added.</source>
        <translation>Aucun dossier ajouté.</translation>
    </message>
    <message>
        <source>No output folder is given. Type its path under &quot;%1&quot; or choose it with &quot;...&quot;.</source>
        <translation>Aucun dossier de destination n’est indiqué. Saisissez son chemin sous « %1 » ou choisissez-le avec « ... ».</translation>
    </message>
    <message>
        <source>The output folder cannot be read:
%1
%2</source>
        <translation>Le dossier de sortie ne peut pas être lu :
%1
%2</translation>
    </message>
    <message>
        <source>The output folder is a file, not a folder:
%1</source>
        <translation>Le dossier de destination est un fichier, pas un dossier :
%1</translation>
    </message>
    <message>
        <source>The folder does not exist.</source>
        <translation>Le dossier n’existe pas.</translation>
    </message>
    <message>
        <source>A run is in progress. Stop it and quit?</source>
        <translation>Une opération est en cours. L’interrompre et quitter ?</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.
Create it?</source>
        <translation>Le dossier %1 n’existe pas.
Voulez-vous le créer ?</translation>
    </message>
    <message>
        <source>&amp;Options…</source>
        <translation>&amp;Options…</translation>
    </message>
    <message>
        <source>Chooses the level, the archive names, what is left out, and encryption with a password.</source>
        <translation>Choisit le niveau de compression, le nom des archives, ce qui est laissé de côté et le chiffrement par mot de passe.</translation>
    </message>
</context>
<context>
    <name>ui::RunDetails</name>
    <message>
        <source>Made: %1</source>
        <translation>Créée : %1</translation>
    </message>
    <message>
        <source>Made with files left out: %1</source>
        <translation>Créée, des fichiers laissés de côté : %1</translation>
    </message>
    <message>
        <source>Made as %1: an earlier folder in the list has an archive of the same name.</source>
        <translation>Créée sous le nom %1 : un dossier placé plus haut dans la liste a une archive du même nom.</translation>
    </message>
    <message>
        <source>Unchanged: %1 already held these files.</source>
        <translation>Inchangée : %1 contenait déjà ces fichiers.</translation>
    </message>
    <message>
        <source>Failed: no archive was made; an older %1 was left as it was.</source>
        <translation>Échec : aucune archive n’a été créée ; l’ancienne %1 est restée telle quelle.</translation>
    </message>
    <message>
        <source>Failed: no archive was made.</source>
        <translation>Échec : aucune archive n’a été créée.</translation>
    </message>
    <message>
        <source>Not started.</source>
        <translation>Non commencé.</translation>
    </message>
    <message>
        <source>Stopped: no archive was made; an older %1 was left as it was.</source>
        <translation>Interrompu : aucune archive n’a été créée ; l’ancienne %1 est restée telle quelle.</translation>
    </message>
    <message>
        <source>Stopped: no archive was made.</source>
        <translation>Interrompu : aucune archive n’a été créée.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n fichier</numerusform>
            <numerusform>%n fichiers</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 read, %2 written</source>
        <translation>%1 lus, %2 écrits</translation>
    </message>
    <message>
        <source>Orlanvey: Details</source>
        <translation>Orlanvey : détails</translation>
    </message>
    <message>
        <source>&amp;Find:</source>
        <translation>&amp;Rechercher :</translation>
    </message>
    <message>
        <source>Find in the details</source>
        <translation>Rechercher dans les détails</translation>
    </message>
    <message>
        <source>Each folder&apos;s outcome</source>
        <translation>Résultat de chaque dossier</translation>
    </message>
    <message>
        <source>Each folder of the run, what became of it and the archiver&apos;s lines.</source>
        <translation>Chaque dossier de l’opération, ce qu’il est devenu et les messages de l’archiveur.</translation>
    </message>
    <message>
        <source>&amp;Save Report…</source>
        <translation>&amp;Enregistrer le rapport…</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
    <message>
        <source>Save Report</source>
        <translation>Enregistrer le rapport</translation>
    </message>
    <message>
        <source>JSON report (*.json);;CSV report (*.csv)</source>
        <translation>Rapport JSON (*.json);;Rapport CSV (*.csv)</translation>
    </message>
    <message>
        <source>The report was not saved: %1 is not a report file.</source>
        <translation>Le rapport n’a pas été enregistré : %1 n’est pas un fichier de rapport.</translation>
    </message>
    <message>
        <source>The report could not be saved to %1:
%2</source>
        <translation>Impossible d’enregistrer le rapport dans %1 :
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
        <translation>&amp;Oui</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Non</translation>
    </message>
    <message>
        <source>&amp;Details…</source>
        <translation>&amp;Détails…</translation>
    </message>
    <message>
        <source>&amp;Open Output Folder</source>
        <translation>&amp;Ouvrir le dossier de destination</translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Erreur de l’application</translation>
    </message>
</context>
<context>
    <name>ui::Splash</name>
    <message>
        <source>&amp;Hide this at next startup</source>
        <translation>Ne plus &amp;afficher au prochain démarrage</translation>
    </message>
</context>
<context>
    <name>ui::OptionsDialog</name>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Store (no compression)</source>
        <translation>Stocker (sans compression)</translation>
    </message>
    <message>
        <source>stored without compression</source>
        <translation>stocké sans compression</translation>
    </message>
    <message>
        <source>Fastest</source>
        <translation>La plus rapide</translation>
    </message>
    <message>
        <source>fastest compression</source>
        <translation>compression la plus rapide</translation>
    </message>
    <message>
        <source>Maximum (slow)</source>
        <translation>Maximale (lente)</translation>
    </message>
    <message>
        <source>maximum compression</source>
        <translation>compression maximale</translation>
    </message>
    <message>
        <source>name %1</source>
        <translation>nom %1</translation>
    </message>
    <message>
        <source>hidden files</source>
        <translation>fichiers cachés</translation>
    </message>
    <message numerus="yes">
        <source>%n exclusion(s)</source>
        <translation>
            <numerusform>%n exclusion</numerusform>
            <numerusform>%n exclusions</numerusform>
        </translation>
    </message>
    <message>
        <source>create the output folder</source>
        <translation>créer le dossier de destination</translation>
    </message>
    <message>
        <source>encrypted with a password</source>
        <translation>chiffré par mot de passe</translation>
    </message>
    <message>
        <source>Options: %1</source>
        <translation>Options : %1</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>&amp;Compression:</source>
        <translation>&amp;Compression :</translation>
    </message>
    <message>
        <source>{name} is the folder's name, {date} the run's date (YYYY-MM-DD), {time} its time (HHMMSS); &quot;.zip&quot; is added.</source>
        <translation>{name} est le nom du dossier, {date} la date de l’exécution (AAAA-MM-JJ), {time} son heure (HHMMSS) ; « .zip » est ajouté.</translation>
    </message>
    <message>
        <source>Archive &amp;name:</source>
        <translation>&amp;Nom de l’archive :</translation>
    </message>
    <message>
        <source>Include &amp;hidden files</source>
        <translation>Inclure les fichiers &amp;cachés</translation>
    </message>
    <message>
        <source>One pattern a line, matched against each entry's path within the folder and against its name.</source>
        <translation>Un motif par ligne, comparé au chemin de chaque élément dans le dossier ainsi qu’à son nom.</translation>
    </message>
    <message>
        <source>&amp;Leave out:</source>
        <translation>&amp;Laisser de côté :</translation>
    </message>
    <message>
        <source>Create the output folder if it is missing</source>
        <translation>Créer le dossier de destination s’il n’existe pas</translation>
    </message>
    <message>
        <source>&amp;Encrypt with a password (AES-256)</source>
        <translation>&amp;Chiffrer avec un mot de passe (AES-256)</translation>
    </message>
    <message>
        <source>Password for the archives:</source>
        <translation>Mot de passe des archives :</translation>
    </message>
    <message>
        <source>The same password again:</source>
        <translation>Confirmez le mot de passe :</translation>
    </message>
    <message>
        <source>The two passwords differ. Nothing was archived.</source>
        <translation>Les deux mots de passe ne correspondent pas. Rien n’a été archivé.</translation>
    </message>
    <message>
        <source>File and folder names, sizes and dates stay visible in an encrypted ZIP archive; only the contents are encrypted.</source>
        <translation>Les noms des fichiers et des dossiers, leurs tailles et leurs dates restent visibles dans une archive ZIP chiffrée ; seul le contenu est chiffré.</translation>
    </message>
</context>
</TS>
