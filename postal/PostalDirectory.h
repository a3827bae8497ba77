#pragma once

#include "foundation/OperationError.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>

namespace kivotra {

// A whole postal-code directory as the maker publishes it, and putting one in
// place of the stored rows.

// One row, its texts in the order of PostalCodeFields.
using PostalRow = std::array<QString, 8>;

// A file that is no usable directory; message() is the text to show.
class PostalDirectoryError : public OperationError {
public:
    using OperationError::OperationError;
};

// Reads a downloaded directory whole: a Paradox table (its text in code page
// 949) or an SQLite file with a Zipcode table, with the directory's fields.
// Throws PostalDirectoryError for anything else: a web page, a cut-off or
// damaged file, missing fields, no rows.
QList<PostalRow> ReadPostalDirectory(const QByteArray &data);

// True when the data's SHA-256 is the given one (hex, any case); an empty
// one checks nothing.
bool MatchesSha256(const QByteArray &data, const QString &sha256);

// Puts the rows in place of every stored row as one transaction: on any
// failure the old directory stays whole. Texts are cut to their field sizes.
// The progress callback hears the rows written so far of all; beforeCommit
// runs once they are all written, and its throwing keeps the old rows.
// Throws StoreError.
void ReplacePostalDirectory(QSqlDatabase db, const QList<PostalRow> &rows,
                            const std::function<void(int done, int total)> &progress = {},
                            const std::function<void()> &beforeCommit = {});

// A downloaded directory put in place: its SHA-256 checked when one is set,
// read whole, then replacing the stored rows and, together with them, the
// table file at tableFile (none when empty) by the data as it came. Gives the
// number of rows. Throws PostalDirectoryError or StoreError, the stored
// directory and the table file unchanged.
int InstallPostalDirectory(QSqlDatabase db, const QByteArray &data, const QString &sha256,
                           const QString &tableFile,
                           const std::function<void(int done, int total)> &progress = {});

} // namespace kivotra
