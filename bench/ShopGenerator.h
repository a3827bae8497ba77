#pragma once

#include "store/DataAlias.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>

namespace kivotra::bench {

// A synthetic shop for the benchmarks: customers (half of them with lunar
// birthdays), sales spread over the last years, a cash book and staff with
// attendance, written straight into a store in one transaction.
struct ShopSize {
    int customers;
    int sales;
    int cashBook;
    int staff;
};

inline constexpr ShopSize Shop10k{10'000, 10'000, 10'000, 20};
inline constexpr ShopSize Shop100k{100'000, 100'000, 100'000, 50};
inline constexpr ShopSize Shop100kWith1MSales{100'000, 1'000'000, 100'000, 50};
inline constexpr ShopSize Shop1M{1'000'000, 1'000'000, 1'000'000, 100}; // about 430 MB
// A store of about a gigabyte, for the backup and restore benchmarks.
inline constexpr ShopSize ShopGigabyte{1'000'000, 7'000'000, 1'000'000, 100};
// A small shop with a long cash book, for the cash-book benchmarks.
inline constexpr ShopSize CashBook1M{10'000, 10'000, 1'000'000, 20};

// Fills the open store connection with a shop of that size.
void GenerateShop(const ShopSize &size, unsigned seed = 1);

// A program folder holding a store of that size, generated once and kept
// under the build folder for the next runs. Sets KIVOTRA_HOME and
// KIVOTRA_CONFIG_DIR to it and leaves the store closed.
QString CachedShopFolder(const ShopSize &size);

// The bytes of a file kept under the build folder, made by `make` the first
// time they are asked for: input that takes long to produce.
QByteArray CachedFile(const QString &name, const std::function<QByteArray()> &make);

// The time the sqlite3 shell's own timer gives for the script's statements on
// the store file (the shell's start not counted). Dot commands and statements
// before ".timer on" in the script are not timed.
double SqliteShellSeconds(const QString &storeFile, const QString &script);

// The process's memory in kilobytes under the key of /proc/self/status
// ("VmRSS:" now, "VmHWM:" at its peak).
long StatusKilobytes(const char *key);
// The peak memory from now on starts at what the process holds now, once
// the heap it freed is given back to the system (else a case would reuse
// what an earlier one freed unseen); gives that in kilobytes.
long ResetPeakMemory();

// A temporary program folder with an empty store, open for the object's
// lifetime (KIVOTRA_HOME and KIVOTRA_CONFIG_DIR point at it). Given a
// server, its data alias names that server's (empty) database instead of a
// file in the folder.
class EmptyShop {
public:
    explicit EmptyShop(const std::optional<ServerAlias> &server = {}); // throws StoreError
    ~EmptyShop();
    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};

} // namespace kivotra::bench
