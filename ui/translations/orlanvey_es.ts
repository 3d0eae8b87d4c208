<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en">
<context>
    <name>ClosingMessage</name>
    <message>
        <source>1 hidden file left out</source>
        <translation>1 archivo oculto omitido</translation>
    </message>
    <message numerus="yes">
        <source>%n hidden files left out</source>
        <translation>
            <numerusform>%n archivo oculto omitido</numerusform>
            <numerusform>%n archivos ocultos omitidos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n excluded</source>
        <translation>
            <numerusform>%n excluido</numerusform>
            <numerusform>%n excluidos</numerusform>
        </translation>
    </message>
    <message>
        <source>1 link to a folder not followed</source>
        <translation>1 enlace a una carpeta no seguido</translation>
    </message>
    <message numerus="yes">
        <source>%n links to folders not followed</source>
        <translation>
            <numerusform>%n enlace a carpetas no seguido</numerusform>
            <numerusform>%n enlaces a carpetas no seguidos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>(%n with files that changed while read)</source>
        <translation>
            <numerusform>(%n con archivos que cambiaron durante la lectura)</numerusform>
            <numerusform>(%n con archivos que cambiaron durante la lectura)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Files were left out of the archives of %n folder(s):</source>
        <translation>
            <numerusform>Se omitieron archivos en el ZIP de %n carpeta:</numerusform>
            <numerusform>Se omitieron archivos en los ZIP de %n carpetas:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>No archive was made for %n folder(s):</source>
        <translation>
            <numerusform>No se creó ningún ZIP para %n carpeta:</numerusform>
            <numerusform>No se creó ningún ZIP para %n carpetas:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n archive(s) made</source>
        <translation>
            <numerusform>%n ZIP creado</numerusform>
            <numerusform>%n ZIP creados</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>(%n with files left out)</source>
        <translation>
            <numerusform>(%n con archivos omitidos)</numerusform>
            <numerusform>(%n con archivos omitidos)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, %2, %3, %4.</source>
        <translation>%1, %2, %3, %4.</translation>
    </message>
    <message numerus="yes">
        <source>%n unchanged</source>
        <translation>
            <numerusform>%n sin cambios</numerusform>
            <numerusform>%n sin cambios</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n renamed</source>
        <translation>
            <numerusform>%n renombrado</numerusform>
            <numerusform>%n renombrados</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n con error</numerusform>
            <numerusform>%n con error</numerusform>
        </translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Listo.</translation>
    </message>
    <message>
        <source>%1 was archived as %2: an earlier folder in the list has an archive of the same name.</source>
        <translation>%1 se comprimió como %2: una carpeta anterior de la lista tiene un ZIP con el mismo nombre.</translation>
    </message>
    <message numerus="yes">
        <source>%n stopped (its older archive kept)</source>
        <translation>
            <numerusform>%n detenido (se conserva el ZIP anterior)</numerusform>
            <numerusform>%n detenidos (se conservan los ZIP anteriores)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n stopped (nothing written)</source>
        <translation>
            <numerusform>%n detenido (no se escribió nada)</numerusform>
            <numerusform>%n detenidos (no se escribió nada)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n not started</source>
        <translation>
            <numerusform>%n sin empezar</numerusform>
            <numerusform>%n sin empezar</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>Detenido.</translation>
    </message>
</context>
<context>
    <name>IncomingTexts</name>
    <message>
        <source>This folder does not exist and was not added:</source>
        <translation>Esta carpeta no existe y no se ha añadido:</translation>
    </message>
    <message>
        <source>These folders do not exist and were not added:</source>
        <translation>Estas carpetas no existen y no se han añadido:</translation>
    </message>
    <message>
        <source>Only folders can be added. This is not a folder:</source>
        <translation>Solo se pueden añadir carpetas. Esto no es una carpeta:</translation>
    </message>
    <message>
        <source>Only folders can be added. These are not folders:</source>
        <translation>Solo se pueden añadir carpetas. Estos elementos no son carpetas:</translation>
    </message>
</context>
<context>
    <name>RunProgressTexts</name>
    <message>
        <source>%1 (%2 of %3)</source>
        <translation>%1 (%2 de %3)</translation>
    </message>
    <message>
        <source>%1, %2 left in all</source>
        <translation>%1, quedan %2 en total</translation>
    </message>
    <message>
        <source>%1, %2 left</source>
        <translation>%1, quedan %2</translation>
    </message>
</context>
<context>
    <name>ui::Form1</name>
    <message>
        <source>Double-click item to remove it. Move bar to right and out of window to reveal full names.</source>
        <translation>Haga doble clic en un elemento para quitarlo. Arrastre la barra a la derecha, fuera de la ventana, para ver los nombres completos.</translation>
    </message>
    <message>
        <source>Folders to archive</source>
        <translation>Carpetas que comprimir</translation>
    </message>
    <message>
        <source>Each folder listed here becomes an archive of its own. Delete or double-click removes the selected folder.</source>
        <translation>Cada carpeta de esta lista se convierte en un ZIP propio. Supr o un doble clic quita la carpeta seleccionada.</translation>
    </message>
    <message>
        <source>&amp;Add One Folder</source>
        <translation>&amp;Añadir una carpeta</translation>
    </message>
    <message>
        <source>Add All Subfolders &amp;Within Folder</source>
        <translation>Añadir las &amp;subcarpetas</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>&amp;Vaciar la lista</translation>
    </message>
    <message>
        <source>&amp;Load Sample/Example Files</source>
        <translation>&amp;Cargar ejemplos</translation>
    </message>
    <message>
        <source>Adds one folder, picked in a folder dialog, to the list.</source>
        <translation>Añade a la lista una carpeta elegida en un cuadro de diálogo.</translation>
    </message>
    <message>
        <source>Adds every folder below a folder picked in a folder dialog, at every depth, to the list.</source>
        <translation>Añade a la lista todas las carpetas, a cualquier profundidad, que hay dentro de una carpeta elegida en un cuadro de diálogo.</translation>
    </message>
    <message>
        <source>Removes every folder from the list.</source>
        <translation>Quita todas las carpetas de la lista.</translation>
    </message>
    <message>
        <source>Adds the three sample folders to the list.</source>
        <translation>Añade a la lista las tres carpetas de ejemplo.</translation>
    </message>
    <message>
        <source>Save Result(s) To This &amp;Folder</source>
        <translation>&amp;Guardar resultado(s) en esta carpeta</translation>
    </message>
    <message>
        <source>Output folder</source>
        <translation>Carpeta de destino</translation>
    </message>
    <message>
        <source>The folder every archive is written to.</source>
        <translation>La carpeta en la que se escriben todos los ZIP.</translation>
    </message>
    <message>
        <source>&amp;...</source>
        <translation>&amp;...</translation>
    </message>
    <message>
        <source>Choose the output folder</source>
        <translation>Elegir la carpeta de destino</translation>
    </message>
    <message>
        <source>Picks the output folder in a folder dialog.</source>
        <translation>Elige la carpeta de destino en un cuadro de diálogo.</translation>
    </message>
    <message>
        <source>Archives each listed folder into an archive of its own; while a run works, stops it.</source>
        <translation>Comprime cada carpeta de la lista en un ZIP propio; durante el proceso, lo detiene.</translation>
    </message>
    <message>
        <source>Progress of the run</source>
        <translation>Progreso del proceso</translation>
    </message>
    <message>
        <source>The share of the run done, the folder being archived and the time left.</source>
        <translation>La parte hecha, la carpeta que se está comprimiendo y el tiempo restante.</translation>
    </message>
    <message>
        <source>Turns each folder of the list into a ZIP archive of its own.</source>
        <translation>Convierte cada carpeta de la lista en un archivo ZIP propio.</translation>
    </message>
    <message>
        <source>Folder(s)</source>
        <translation>Carpeta(s)</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Seleccione una carpeta:</translation>
    </message>
    <message>
        <source>&amp;Start Zipping</source>
        <translation>&amp;Iniciar compresión</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>&amp;Detener</translation>
    </message>
    <message>
        <source>No folders added.</source>
        <translation>No se ha añadido ninguna carpeta.</translation>
    </message>
    <message>
        <source>No output folder is given. Type its path under &quot;%1&quot; or choose it with &quot;...&quot;.</source>
        <translation>No se ha indicado ninguna carpeta de destino. Escriba su ruta en «%1» o elíjala con «...».</translation>
    </message>
    <message>
        <source>The output folder cannot be read:
%1
%2</source>
        <translation>No se puede leer la carpeta de salida:
%1
%2</translation>
    </message>
    <message>
        <source>The output folder is a file, not a folder:
%1</source>
        <translation>La carpeta de destino es un archivo, no una carpeta:
%1</translation>
    </message>
    <message>
        <source>The folder does not exist.</source>
        <translation>La carpeta no existe.</translation>
    </message>
    <message>
        <source>A run is in progress. Stop it and quit?</source>
        <translation>Hay un proceso en curso. ¿Detenerlo y salir?</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.
Create it?</source>
        <translation>La carpeta %1 no existe.
¿Desea crearla?</translation>
    </message>
    <message>
        <source>&amp;Options…</source>
        <translation>&amp;Opciones…</translation>
    </message>
    <message>
        <source>Chooses the level, the archive names, what is left out, and encryption with a password.</source>
        <translation>Elige el nivel de compresión, los nombres de los ZIP, lo que se omite y el cifrado con contraseña.</translation>
    </message>
</context>
<context>
    <name>ui::RunDetails</name>
    <message>
        <source>Made: %1</source>
        <translation>Creado: %1</translation>
    </message>
    <message>
        <source>Made with files left out: %1</source>
        <translation>Creado con archivos omitidos: %1</translation>
    </message>
    <message>
        <source>Made as %1: an earlier folder in the list has an archive of the same name.</source>
        <translation>Creado como %1: una carpeta anterior de la lista tiene un ZIP con el mismo nombre.</translation>
    </message>
    <message>
        <source>Unchanged: %1 already held these files.</source>
        <translation>Sin cambios: %1 ya contenía estos archivos.</translation>
    </message>
    <message>
        <source>Failed: no archive was made; an older %1 was left as it was.</source>
        <translation>Error: no se creó ningún ZIP; el %1 anterior quedó como estaba.</translation>
    </message>
    <message>
        <source>Failed: no archive was made.</source>
        <translation>Error: no se creó ningún ZIP.</translation>
    </message>
    <message>
        <source>Not started.</source>
        <translation>Sin empezar.</translation>
    </message>
    <message>
        <source>Stopped: no archive was made; an older %1 was left as it was.</source>
        <translation>Detenido: no se creó ningún ZIP; el %1 anterior quedó como estaba.</translation>
    </message>
    <message>
        <source>Stopped: no archive was made.</source>
        <translation>Detenido: no se creó ningún ZIP.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n archivo</numerusform>
            <numerusform>%n archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 read, %2 written</source>
        <translation>%1 leídos, %2 escritos</translation>
    </message>
    <message>
        <source>Orlanvey: Details</source>
        <translation>Orlanvey: detalles</translation>
    </message>
    <message>
        <source>&amp;Find:</source>
        <translation>&amp;Buscar:</translation>
    </message>
    <message>
        <source>Find in the details</source>
        <translation>Buscar en los detalles</translation>
    </message>
    <message>
        <source>Each folder&apos;s outcome</source>
        <translation>Resultado de cada carpeta</translation>
    </message>
    <message>
        <source>Each folder of the run, what became of it and the archiver&apos;s lines.</source>
        <translation>Cada carpeta del proceso, qué fue de ella y los mensajes del compresor.</translation>
    </message>
    <message>
        <source>&amp;Save Report…</source>
        <translation>&amp;Guardar informe…</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <source>Save Report</source>
        <translation>Guardar informe</translation>
    </message>
    <message>
        <source>JSON report (*.json);;CSV report (*.csv)</source>
        <translation>Informe JSON (*.json);;Informe CSV (*.csv)</translation>
    </message>
    <message>
        <source>The report was not saved: %1 is not a report file.</source>
        <translation>No se guardó el informe: %1 no es un archivo de informe.</translation>
    </message>
    <message>
        <source>The report could not be saved to %1:
%2</source>
        <translation>No se pudo guardar el informe en %1:
%2</translation>
    </message>
</context>
<context>
    <name>ui::Seams</name>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>&amp;Details…</source>
        <translation>&amp;Detalles…</translation>
    </message>
    <message>
        <source>&amp;Open Output Folder</source>
        <translation>&amp;Abrir la carpeta de destino</translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Error de la aplicación</translation>
    </message>
</context>
<context>
    <name>ui::Splash</name>
    <message>
        <source>&amp;Hide this at next startup</source>
        <translation>&amp;No mostrar en el próximo inicio</translation>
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
        <translation>Almacenar (sin compresión)</translation>
    </message>
    <message>
        <source>stored without compression</source>
        <translation>almacenado sin compresión</translation>
    </message>
    <message>
        <source>Fastest</source>
        <translation>La más rápida</translation>
    </message>
    <message>
        <source>fastest compression</source>
        <translation>compresión más rápida</translation>
    </message>
    <message>
        <source>Maximum (slow)</source>
        <translation>Máxima (lenta)</translation>
    </message>
    <message>
        <source>maximum compression</source>
        <translation>compresión máxima</translation>
    </message>
    <message>
        <source>name %1</source>
        <translation>nombre %1</translation>
    </message>
    <message>
        <source>hidden files</source>
        <translation>archivos ocultos</translation>
    </message>
    <message numerus="yes">
        <source>%n exclusion(s)</source>
        <translation>
            <numerusform>%n exclusión</numerusform>
            <numerusform>%n exclusiones</numerusform>
        </translation>
    </message>
    <message>
        <source>create the output folder</source>
        <translation>crear la carpeta de destino</translation>
    </message>
    <message>
        <source>encrypted with a password</source>
        <translation>cifrado con contraseña</translation>
    </message>
    <message>
        <source>Options: %1</source>
        <translation>Opciones: %1</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>&amp;Compression:</source>
        <translation>&amp;Compresión:</translation>
    </message>
    <message>
        <source>{name} is the folder's name, {date} the run's date (YYYY-MM-DD), {time} its time (HHMMSS); &quot;.zip&quot; is added.</source>
        <translation>{name} es el nombre de la carpeta, {date} la fecha de la ejecución (AAAA-MM-DD), {time} su hora (HHMMSS); se añade «.zip».</translation>
    </message>
    <message>
        <source>Archive &amp;name:</source>
        <translation>&amp;Nombre del ZIP:</translation>
    </message>
    <message>
        <source>Include &amp;hidden files</source>
        <translation>Incluir archivos &amp;ocultos</translation>
    </message>
    <message>
        <source>One pattern a line, matched against each entry's path within the folder and against its name.</source>
        <translation>Un patrón por línea, que se compara con la ruta de cada elemento dentro de la carpeta y con su nombre.</translation>
    </message>
    <message>
        <source>&amp;Leave out:</source>
        <translation>&amp;Omitir:</translation>
    </message>
    <message>
        <source>Create the output folder if it is missing</source>
        <translation>Crear la carpeta de destino si no existe</translation>
    </message>
    <message>
        <source>&amp;Encrypt with a password (AES-256)</source>
        <translation>&amp;Cifrar con contraseña (AES-256)</translation>
    </message>
    <message>
        <source>Password for the archives:</source>
        <translation>Contraseña para los ZIP:</translation>
    </message>
    <message>
        <source>The same password again:</source>
        <translation>Repita la contraseña:</translation>
    </message>
    <message>
        <source>The two passwords differ. Nothing was archived.</source>
        <translation>Las dos contraseñas no coinciden. No se ha comprimido nada.</translation>
    </message>
    <message>
        <source>File and folder names, sizes and dates stay visible in an encrypted ZIP archive; only the contents are encrypted.</source>
        <translation>Los nombres de archivos y carpetas, sus tamaños y sus fechas siguen siendo visibles en un ZIP cifrado; solo se cifra el contenido.</translation>
    </message>
</context>
</TS>
