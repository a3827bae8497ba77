#pragma once

#include <QString>

namespace kivotra {

class TDm;
class StoreModel;

// What Enter in the customer form's postal-code box does with its text.
enum class PostalEntry {
    Next,   // empty, or a postal code typed as such: go on to the next box
    Lookup, // part of a town name: look it up in the postal-code directory
};
PostalEntry PostalEntryOf(const QString &text);

// Opens the shared query on every postal code whose town contains the text
// anywhere, in the directory's own order. False on a store error.
bool OpenPostalMatches(TDm &dm, const QString &town);

// The address a chosen postal code gives the customer form.
struct PostalAddress {
    QString Zipcode;
    QString Juso1; // province, district, town, village and island, blank-separated
    QString Juso2; // the bulk-mail receiver, usually empty
};

// The first address line: the province, then each non-empty part after a blank.
QString ComposeJuso1(const QString &sido, const QString &gugun, const QString &dong, const QString &ri,
                     const QString &iland);

// The address of one row of the matches.
PostalAddress PostalAddressAt(const StoreModel &matches, int row);

} // namespace kivotra
