/*
 * zip32.h - the Orlanvey zip engine: one archive from a table of names.
 *
 * The engine is a shared library (libzip32.so, zip32.dll) with three calls,
 * made in this order once per archive (ZpArchiveEx, at the end of this file,
 * may take ZpArchive's place):
 *
 *     ZpInit(&callbacks);        which functions receive messages
 *     ZpSetOptions(&options);    how the next archive is made
 *     ZpArchive(count, name, names);   make it; blocks until done
 *
 * The callbacks and options given are kept for the ZpArchive call that
 * follows on the same thread; every thread has its own set, so two threads
 * may make two archives at once.  Callbacks are only ever called on the
 * thread that called ZpArchive, and only during that call.
 *
 * Texts are NUL-terminated UTF-8.  Paths use the platform's separator ('/'
 * on Linux, '\' on Windows).  Inside the archive the separator is '/'.
 *
 * What ZpArchive writes:
 *   - A new archive goes to a temporary file in the archive's folder and takes
 *     the archive's name only when it is complete and flushed to disk.  If the
 *     run fails or is cancelled the temporary file is removed and an older
 *     archive of that name is left exactly as it was.  Nothing of a temporary
 *     file outlives a process that is killed: it has no name until complete
 *     (or, where the file system has no unnamed files, a later run into the
 *     folder removes it).
 *   - Every file or folder left out, and every file that changed size while
 *     it was read, is named in a warning; entries always hold the bytes read.
 *   - Source files are only ever read.
 *   - The archive, its temporary file and the older archive it replaces are
 *     never added to the archive itself.
 *   - Entry names are relative to the parent of the base folder (the deepest
 *     folder that holds everything matched): archiving /data/Photos/... gives
 *     "Photos/a.txt", "Photos/Trips/", "Photos/Trips/b.txt".  No entry name is
 *     absolute, names a drive, or holds a ".." part, with '\' taken as a
 *     separator too (as Windows extractors take it): a file whose name would
 *     be one is left out before anything is written, named in a warning.
 *     The archive's reader of older archives follows the same rule.
 *   - Modification time as DOS time and as an extended timestamp; the Unix
 *     mode (Linux) or DOS attributes (Windows); the UTF-8 flag on names that
 *     are not plain ASCII and are valid UTF-8 (a name that is not, such as
 *     one with an encoded surrogate or an overlong form, is stored as its
 *     exact bytes without the flag); deflate, or stored when deflate does not shrink an
 *     entry; Zip64 records exactly when sizes, offsets or the entry count need
 *     them.  Compression uses every CPU the process may run on; the archive's
 *     bytes and the messages are the same whatever the number of CPUs.
 */
#ifndef ORLANVEY_ZIP32_H
#define ORLANVEY_ZIP32_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  if defined(ZP_BUILDING_ENGINE)
#    define ZP_EXPORT __declspec(dllexport)
#  else
#    define ZP_EXPORT __declspec(dllimport)
#  endif
#  define ZP_CALL __stdcall
#else
#  define ZP_EXPORT __attribute__((visibility("default")))
#  define ZP_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------- results */

/* Result codes of ZpArchive. */
enum ZpResult {
    /* The archive is complete at its path. */
    ZP_OK = 0,
    /* The archive is complete, but some files or folders could not be read
     * (gone, unreadable, unlistable, a dangling link, not a regular file),
     * had a name already used in the archive, or would have had an entry
     * name no archive may hold (absolute, a drive, a ".." part), and were
     * left out before anything was written; or a file
     * changed size while it was read (its entry holds the bytes read); or
     * the archive's folder could not be flushed to disk after the archive
     * took its name.  Each is named in a "warning:" message. */
    ZP_WARN_SKIPPED = 1,
    /* No name matched anything: there is nothing to archive.  No archive is
     * written; an older one is left as it was. */
    ZP_ERR_NOTHING = 2,
    /* Bad arguments: a null or empty archive name, a negative count, a null
     * name table, or a name table entry that is null within the count. */
    ZP_ERR_ARGS = 3,
    /* An option word that this engine does not support was set (named in the
     * messages).  Nothing is read or written. */
    ZP_ERR_UNSUPPORTED = 4,
    /* A file could not be read part way through, or a folder listing failed
     * for a reason other than "not there" or "not allowed" (so what it holds
     * is unknown).  No archive is written; an older one is left as it was. */
    ZP_ERR_READ = 5,
    /* The archive could not be created, written, flushed or renamed (folder
     * missing, no permission, disk full), or the written file did not read
     * back as written (the messages name the entry).  No archive is
     * written; an older one is left as it was. */
    ZP_ERR_WRITE = 6,
    /* The message sink returned non-zero: the run stopped.  No archive is
     * written; an older one is left as it was. */
    ZP_ERR_CANCELLED = 7,
    /* Update or freshen: the existing archive cannot be fully accounted for
     * as a ZIP archive (damaged, cut short, two entries of one name, a name
     * that is absolute or holds "..", an entry whose data does not match its
     * CRC), or freshen found no archive to freshen.  The existing archive is
     * left as it was. */
    ZP_ERR_ARCHIVE = 8,
    /* Out of memory or another internal failure.  No archive is written; an
     * older one is left as it was. */
    ZP_ERR_INTERNAL = 9
};

/* -------------------------------------------------------------- callbacks */

/* The message sink.  Receives one message of `length` bytes (not
 * NUL-terminated; may be 0 bytes long).  Each message is one line ending in
 * '\n', at most 4,096 bytes long with it: one per entry added, per warning and
 * per error.  Control characters and bytes that are not valid UTF-8 in names
 * appear escaped (\n, \t, \xNN, \uNNNN); a longer message is cut in its
 * middle, keeping its start and its reason.  During long work the
 * sink is also called with an empty message at least every 100 ms, so that a
 * window can repaint.  Returning non-zero cancels the run (ZP_ERR_CANCELLED). */
typedef int32_t (ZP_CALL *ZpPrintFn)(const char *message, int32_t length);

/* The password supplier: buffer, its size, a prompt and the archive's path.
 * Called once, at the start of a run whose options ask for encryption.  It
 * writes the password (UTF-8, at most `size` bytes) NUL-terminated into the
 * buffer and returns 0; any other result gives no password and the run is
 * refused (ZP_ERR_ARGS).  The engine wipes its copies when the run ends. */
typedef int32_t (ZP_CALL *ZpPasswordFn)(char *buffer, int32_t size, const char *prompt,
                                        const char *name);

/* The comment supplier: receives a buffer of 4097 bytes.  This engine never
 * asks for an archive comment, so it never calls it. */
typedef char *(ZP_CALL *ZpCommentFn)(char *comment);

/* Callback record: four addresses.  Any of them may be null. */
typedef struct ZpCallbacks {
    ZpPrintFn print;
    ZpPasswordFn password;
    ZpCommentFn comment;
    void *reserved; /* null */
} ZpCallbacks;

/* ---------------------------------------------------------------- options */

/* Options record.  Every word is 0 (off) or 1 (on).  Words marked
 * "unsupported" refuse the run with ZP_ERR_UNSUPPORTED when not 0: this engine
 * never silently ignores an option it was asked for. */
typedef struct ZpOptions {
    int32_t includeSuffixes;     /*   0: unsupported: store files with given suffixes */
    /*   4: encrypt every file entry with AES-256 in WinZip's AE-2 format
     * (method 99, extra field 0x9901), the password from the password
     * supplier.  Entry names, sizes and times stay readable.  Not with
     * update or freshen (ZP_ERR_UNSUPPORTED).  The traditional ZIP
     * encryption is never written. */
    int32_t encrypt;
    int32_t systemAndHidden;     /*   8: also archive hidden and system entries */
    int32_t volumeLabel;         /*  12: unsupported: store the volume label */
    int32_t extraAttributes;     /*  16: unsupported: extra file attributes */
    int32_t noFolderEntries;     /*  20: add no entries for folders */
    int32_t excludeByDate;       /*  24: unsupported: exclude files by date */
    int32_t includeByDate;       /*  28: unsupported: include files by date */
    int32_t verbose;             /*  32: more detail per entry (sizes) */
    int32_t quiet;               /*  36: no line per entry; warnings and errors only */
    int32_t crlfToLf;            /*  40: unsupported: translate CR LF to LF */
    int32_t lfToCrlf;            /*  44: unsupported: translate LF to CR LF */
    int32_t ignorePaths;         /*  48: bare file names, no folder part, no folder entries */
    int32_t recurse;             /*  52: descend into matched folders, at every depth */
    int32_t grow;                /*  56: unsupported: append to an existing archive */
    int32_t forceShortNames;     /*  60: unsupported: 8.3 entry names */
    int32_t move;                /*  64: unsupported: delete source files after adding */
    int32_t deleteEntries;       /*  68: unsupported: delete the named entries */
    int32_t update;              /*  72: add new files, replace entries only by newer files */
    int32_t freshen;             /*  76: replace existing entries by newer files only */
    int32_t removeSfxPrefix;     /*  80: unsupported: remove a self-extractor prefix */
    int32_t latestTime;          /*  84: set the archive's time to its newest entry's */
    int32_t askComment;          /*  88: unsupported: ask for an archive comment */
    int32_t adjustSfxOffsets;    /*  92: unsupported: adjust self-extractor offsets */
    int32_t privileges;          /*  96: unsupported: store privileges */
    int32_t encryptionAvailable; /* 100: output: the engine writes 1 (AES encryption) */
    int32_t repair;              /* 104: unsupported: repair the archive */
    /* 108: compression level: 0 for the default (6), 1 to 9, or the digits
     * '0' to '9', where '0' stores every entry without compressing it.  Any
     * other value refuses the run.  The run record may ask for levels 10 to
     * 12 (ZP_RUN_LEVEL). */
    char level;
    char padding[3];             /* 109: zero */
    /* 112: the date text for the date filters; unused (the filters are
     * unsupported).  May be null. */
    const char *date;
    /* 120: the folder that relative names are taken from.  Null or empty:
     * the current folder.  A lone "\" or "/" is the root of the file system. */
    const char *rootDirectory;
} ZpOptions;

/* ------------------------------------------------------------------ calls */

/* Keeps the callbacks for the next ZpArchive on this thread.  A null record
 * means no callbacks.  Returns 1. */
ZP_EXPORT int32_t ZP_CALL ZpInit(const ZpCallbacks *callbacks);

/* Keeps a copy of the options (and of the root directory text) for the next
 * ZpArchive on this thread; null means all options off.  Writes 1 into
 * encryptionAvailable.  Returns 1. */
ZP_EXPORT int32_t ZP_CALL ZpSetOptions(ZpOptions *options);

/* Makes the archive `archivePath` from the first `count` names of `names`.
 * A name is a file path, a folder path, or a folder path whose last part is a
 * wildcard pattern ('*' any run of characters, '?' one character; "*.*"
 * matches every name, with a dot or not).  Relative names are taken from the
 * root directory.  A name that matches nothing is a warning in the messages
 * and does not stop the run.  Hidden entries (a name starting with '.', or the
 * hidden or system attribute) are left out unless systemAndHidden is on.  A
 * link to a file adds the file's content; a link to a folder is never
 * followed.
 *
 * With update, an existing archive is rewritten to a temporary file that keeps
 * its entries, replaces an entry when the file is newer and adds files it does
 * not hold; with freshen, only entries it holds are replaced by newer files.
 *
 * Blocks until the archive is complete or the run has failed; returns a
 * ZpResult.  `archivePath` is only read. */
ZP_EXPORT int32_t ZP_CALL ZpArchive(int32_t count, char *archivePath, char **names);

/* ------------------------------------------------------------- extension */

/* ZpArchiveEx is ZpArchive with a run record: the same callbacks and options
 * (from ZpInit and ZpSetOptions on this thread), the same names and results,
 * plus requests that the option words do not carry and the run's account.
 * ZpArchive behaves exactly as ZpArchiveEx with a null record.
 *
 * The record starts with its own size and version, so that a caller built
 * against an older, shorter record keeps working: the engine reads and writes
 * only the first `size` bytes and uses defaults for the rest: a field is read
 * or written only when it lies whole within them (a record that ends in the
 * middle of a field is as one that ends before it), and the callbacks are
 * called only when `context` lies whole within them too.  A record whose
 * size is smaller than ZP_RUN_RECORD_MIN_SIZE, or whose version is 0, is
 * refused with ZP_ERR_ARGS.
 *
 * No call of this library lets a C++ exception out: a failure inside (or a
 * callback that throws) ends the run with ZP_ERR_INTERNAL. */

#define ZP_RUN_RECORD_VERSION 3
#define ZP_RUN_RECORD_MIN_SIZE 16
/* The size of a version 1 record: the fields up to leftOutCount (80 bytes
 * on a 64-bit build). */
#define ZP_RUN_RECORD_V1_SIZE offsetof(ZpRunRecord, excludes)
/* The size of a version 2 record: the fields up to changedWhileRead (136
 * bytes on a 64-bit build). */
#define ZP_RUN_RECORD_V2_SIZE offsetof(ZpRunRecord, level)

/* Requests in ZpRunRecord.flags.  0 asks for the defaults. */
enum ZpRunFlags {
    /* Do not read the new archive back before it takes the archive's name.
     * By default the engine reads the written file back (central directory,
     * every local header, every entry inflated and its CRC and size
     * compared), and a failed check is ZP_ERR_WRITE with the older archive
     * kept. */
    ZP_RUN_NO_VERIFY = 1u << 0,
    /* When the archive exists and its central directory lists exactly the
     * entries this run would write (names, sizes, modification times to the
     * second, modes, folder entries), leave it as it is without reading a
     * source file: ZP_OK with `unchanged` set to 1, `files` and `folders`
     * counting the archive's entries, `bytesRead` and `bytesWritten` 0.  An
     * archive that differs, cannot be read or is missing gets a full run.
     * So does a file whose modification or status-change time (or its
     * link's) is not strictly older than the moment the archive began to be
     * written: it may have changed after it was read, within the same second,
     * or been replaced keeping its name, size and time.  Entry data is not
     * read: damage inside it is found by ZP_RUN_CHECK_UNCHANGED. */
    ZP_RUN_SKIP_UNCHANGED = 1u << 1,
    /* With ZP_RUN_SKIP_UNCHANGED: leave the archive only when every entry's
     * data also decompresses to its recorded size and CRC (the archive is
     * read once, no source file is); a damaged archive gets a full run. */
    ZP_RUN_CHECK_UNCHANGED = 1u << 2,
    /* (Version 3.)  `level` holds the compression level, in place of the
     * options record's level byte: 0 stores every entry as it is (the data
     * is only copied), 1 (fastest) to 12 (smallest, slowest; 10 to 12 are
     * several times slower than 9).  Any other value refuses the run with
     * ZP_ERR_UNSUPPORTED, and so does a record too short to hold `level`. */
    ZP_RUN_LEVEL = 1u << 3,
    /* Match the names and count what the archive would hold, writing
     * nothing and creating no file: ZP_OK (or ZP_WARN_SKIPPED when
     * something would be left out), `files` and `folders` the entries,
     * `bytesRead` the source bytes they hold, `bytesWritten` 0. */
    ZP_RUN_DRY_RUN = 1u << 4
};

/* Called on the ZpArchiveEx thread, during the call only, as entry data is
 * written: `bytesDone` of `bytesTotal` source bytes (the sizes of the files
 * planned for the archive).  Called at least once per entry, and during long
 * entries at least every 100 ms. */
typedef void (ZP_CALL *ZpProgressFn)(void *context, uint64_t bytesDone, uint64_t bytesTotal);

/* Called on the ZpArchiveEx thread, during the call only, once for every file
 * or folder the run leaves out of the archive (the same ones that the
 * messages name with a warning), and once for every other warning that names
 * a file: a file archived as read while it changed size, an archive whose
 * folder could not be flushed.  Its path and the reason, UTF-8.  Only the
 * first kind counts in leftOutCount. */
typedef void (ZP_CALL *ZpLeftOutFn)(void *context, const char *path, const char *reason);

/* Called on the ZpArchiveEx thread, during the call only, once for every file
 * or folder the run leaves out by one of its rules rather than by a failure:
 * `rule` is "hidden" (a hidden or system entry, when systemAndHidden is off),
 * "link to a folder" (never followed), or "excluded" (an exclude pattern
 * matched it).  Its path, UTF-8.  A folder left out by rule is not descended,
 * so nothing below it is reported.  These are not warnings: they do not
 * change the result. */
typedef void (ZP_CALL *ZpLeftOutByRuleFn)(void *context, const char *path, const char *rule);

/* The run record.  Fields marked "in" are read by the engine; fields marked
 * "out" are written by it before ZpArchiveEx returns (also on failure: then
 * they count what was done before the run ended). */
typedef struct ZpRunRecord {
    uint32_t size;           /*  0 in:  sizeof(ZpRunRecord) as the caller knows it */
    uint32_t version;        /*  4 in:  ZP_RUN_RECORD_VERSION */
    uint32_t flags;          /*  8 in:  ZpRunFlags */
    uint32_t unchanged;      /* 12 out: 1 when ZP_RUN_SKIP_UNCHANGED left the archive as it was */
    ZpProgressFn progress;   /* 16 in:  may be null */
    ZpLeftOutFn leftOut;     /* 24 in:  may be null */
    void *context;           /* 32 in:  handed to progress and leftOut */
    uint64_t files;          /* 40 out: file entries in the archive */
    uint64_t folders;        /* 48 out: folder entries in the archive */
    uint64_t bytesRead;      /* 56 out: source bytes read and archived */
    uint64_t bytesWritten;   /* 64 out: the archive's size in bytes */
    uint64_t leftOutCount;   /* 72 out: files and folders left out */
    /* Version 2.  A record of version 1 (ZP_RUN_RECORD_V1_SIZE bytes) has no
     * exclude patterns and hears of entries left out by rule only through
     * the messages. */
    /* 80 in: exclude patterns, `excludeCount` UTF-8 texts (may be null when
     * the count is 0).  A pattern is matched against each entry's path
     * relative to the deepest folder that holds the folder part of every
     * name (for a folder's pattern and one per subfolder: that folder), with
     * '/' between components, and, when it holds no '/', against the entry's
     * last component: '*' any run of characters within a component, '?' one
     * character, "[a-z]" a set, "**" as a whole component any number of
     * folders; a leading '/' ties it to the top, a final '/' matches folders
     * only.  An empty pattern, or one with only separators, is refused with
     * ZP_ERR_ARGS. */
    const char *const *excludes;
    uint32_t excludeCount;   /* 88 in:  the number of exclude patterns */
    uint32_t reserved;       /* 92:     zero */
    ZpLeftOutByRuleFn leftOutByRule; /* 96 in: may be null; takes `context` */
    uint64_t hiddenLeftOut;  /* 104 out: hidden and system entries left out */
    uint64_t linksLeftOut;   /* 112 out: links to folders left out */
    uint64_t excludedLeftOut;/* 120 out: entries left out by an exclude pattern */
    uint64_t changedWhileRead; /* 128 out: files archived as read while they changed size */
    /* Version 3.  A record of version 2 (ZP_RUN_RECORD_V2_SIZE bytes) or
     * older ends above, and its runs behave as these fields' zero values
     * ask: the options record's level, one thread per CPU. */
    uint32_t level;          /* 136 in: the compression level, with ZP_RUN_LEVEL */
    uint32_t workers;        /* 140 in: compression and check threads; 0: one per CPU the process may use */
} ZpRunRecord;


/* Makes the archive as ZpArchive does, with the requests and account of
 * `run` (may be null).  Returns a ZpResult. */
ZP_EXPORT int32_t ZP_CALL ZpArchiveEx(int32_t count, char *archivePath, char **names, ZpRunRecord *run);

#ifdef __cplusplus
} /* extern "C" */

#include <cstddef>
static_assert(sizeof(void *) != 8 || sizeof(ZpCallbacks) == 32, "callback record: four addresses");
static_assert(offsetof(ZpOptions, includeSuffixes) == 0);
static_assert(offsetof(ZpOptions, encrypt) == 4);
static_assert(offsetof(ZpOptions, systemAndHidden) == 8);
static_assert(offsetof(ZpOptions, volumeLabel) == 12);
static_assert(offsetof(ZpOptions, extraAttributes) == 16);
static_assert(offsetof(ZpOptions, noFolderEntries) == 20);
static_assert(offsetof(ZpOptions, excludeByDate) == 24);
static_assert(offsetof(ZpOptions, includeByDate) == 28);
static_assert(offsetof(ZpOptions, verbose) == 32);
static_assert(offsetof(ZpOptions, quiet) == 36);
static_assert(offsetof(ZpOptions, crlfToLf) == 40);
static_assert(offsetof(ZpOptions, lfToCrlf) == 44);
static_assert(offsetof(ZpOptions, ignorePaths) == 48);
static_assert(offsetof(ZpOptions, recurse) == 52);
static_assert(offsetof(ZpOptions, grow) == 56);
static_assert(offsetof(ZpOptions, forceShortNames) == 60);
static_assert(offsetof(ZpOptions, move) == 64);
static_assert(offsetof(ZpOptions, deleteEntries) == 68);
static_assert(offsetof(ZpOptions, update) == 72);
static_assert(offsetof(ZpOptions, freshen) == 76);
static_assert(offsetof(ZpOptions, removeSfxPrefix) == 80);
static_assert(offsetof(ZpOptions, latestTime) == 84);
static_assert(offsetof(ZpOptions, askComment) == 88);
static_assert(offsetof(ZpOptions, adjustSfxOffsets) == 92);
static_assert(offsetof(ZpOptions, privileges) == 96);
static_assert(offsetof(ZpOptions, encryptionAvailable) == 100);
static_assert(offsetof(ZpOptions, repair) == 104);
static_assert(offsetof(ZpOptions, level) == 108);
static_assert(sizeof(void *) != 8 || offsetof(ZpOptions, date) == 112);
static_assert(sizeof(void *) != 8 || offsetof(ZpOptions, rootDirectory) == 120);
static_assert(sizeof(void *) != 8 || sizeof(ZpOptions) == 128, "options record: 128 bytes");
static_assert(offsetof(ZpRunRecord, size) == 0);
static_assert(offsetof(ZpRunRecord, version) == 4);
static_assert(offsetof(ZpRunRecord, flags) == 8);
static_assert(offsetof(ZpRunRecord, unchanged) == 12);
static_assert(offsetof(ZpRunRecord, progress) == ZP_RUN_RECORD_MIN_SIZE);
static_assert(sizeof(void *) != 8 || offsetof(ZpRunRecord, leftOut) == 24);
static_assert(sizeof(void *) != 8 || offsetof(ZpRunRecord, context) == 32);
static_assert(sizeof(void *) != 8 || offsetof(ZpRunRecord, files) == 40);
static_assert(sizeof(void *) != 8 || offsetof(ZpRunRecord, folders) == 48);
static_assert(sizeof(void *) != 8 || offsetof(ZpRunRecord, bytesRead) == 56);
static_assert(sizeof(void *) != 8 || offsetof(ZpRunRecord, bytesWritten) == 64);
static_assert(sizeof(void *) != 8 || offsetof(ZpRunRecord, leftOutCount) == 72);
static_assert(sizeof(void *) != 8 || ZP_RUN_RECORD_V1_SIZE == 80);
static_assert(sizeof(void *) != 8 || offsetof(ZpRunRecord, excludeCount) == 88);
static_assert(sizeof(void *) != 8 || offsetof(ZpRunRecord, leftOutByRule) == 96);
static_assert(sizeof(void *) != 8 || offsetof(ZpRunRecord, hiddenLeftOut) == 104);
static_assert(sizeof(void *) != 8 || offsetof(ZpRunRecord, linksLeftOut) == 112);
static_assert(sizeof(void *) != 8 || offsetof(ZpRunRecord, excludedLeftOut) == 120);
static_assert(sizeof(void *) != 8 || offsetof(ZpRunRecord, changedWhileRead) == 128);
static_assert(sizeof(void *) != 8 || ZP_RUN_RECORD_V2_SIZE == 136);
static_assert(sizeof(void *) != 8 || offsetof(ZpRunRecord, level) == 136);
static_assert(sizeof(void *) != 8 || offsetof(ZpRunRecord, workers) == 140);
static_assert(sizeof(void *) != 8 || sizeof(ZpRunRecord) == 144, "run record: 144 bytes");
#endif

#endif /* ORLANVEY_ZIP32_H */
