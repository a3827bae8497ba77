#pragma once

#include <QCommandLineParser>
#include <QString>

namespace kivotra {

// The handlers of the headless commands (app/CommandLine.h): each pair adds
// its options and runs the work, through the same logic the windows use.

// backup [--to DIR]: the archive "자료 백업" makes, of the live store; then
// BackupDate. Into DIR, which must exist and be writable, instead of the
// shop's backup folder.
void BackupOptions(QCommandLineParser &parser);
QString BackupCommand(const QCommandLineParser &parser);

// verify ARCHIVE: every check "자료 불러오기" makes, changing nothing.
void VerifyOptions(QCommandLineParser &parser);
QString VerifyCommand(const QCommandLineParser &parser);

// check: the store's full integrity check.
void CheckOptions(QCommandLineParser &parser);
QString CheckCommand(const QCommandLineParser &parser);

// export SET --from DATE --to DATE --format FORMAT --out FILE: an analysis
// set as the analysis window's "저장" writes it.
void ExportOptions(QCommandLineParser &parser);
QString ExportCommand(const QCommandLineParser &parser);

// print REPORT --from DATE --to DATE --out FILE.pdf: the pages the window's
// print gives, as a PDF file.
void PrintOptions(QCommandLineParser &parser);
QString PrintCommand(const QCommandLineParser &parser);

// --copy-store-to ALIAS: the shop's file store into an empty server store.
void CopyStoreOptions(QCommandLineParser &parser);
QString CopyStoreCommand(const QCommandLineParser &parser);

// import-legacy FOLDER: the older program's data folder into the new store.
void ImportLegacyOptions(QCommandLineParser &parser);
QString ImportLegacyCommand(const QCommandLineParser &parser);

} // namespace kivotra
