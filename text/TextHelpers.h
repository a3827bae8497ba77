#pragma once

#include <QByteArray>
#include <QString>
#include <concepts>
#include <type_traits>

namespace kivotra {

// The substring and piece helpers work on Unicode text (QString, counting
// UTF-16 units) and on code page 949 bytes (QByteArray, counting bytes: a
// Hangul syllable is two), with the same rules for both. Positions count
// from 1. Out-of-range arguments never widen the result: they give an empty
// text, except that MidPart pulls a position past the end back onto the last
// character.
template <typename T>
concept TextLike = std::same_as<T, QString> || std::same_as<T, QByteArray>;

// A piece argument takes its type from the text, so `RemoveText(s, ",")` works
// for either kind.
template <typename T> using PieceOf = std::type_identity_t<T>;

// The first count characters; empty when count is below 1 or longer than the text.
template <TextLike T> T LeftPart(const T &text, qsizetype count);
// The last count characters; empty under the same rule.
template <TextLike T> T RightPart(const T &text, qsizetype count);
// count characters from position, the position first pulled into 1..length;
// empty when they do not all fit, when the text is empty or count is negative.
template <TextLike T> T MidPart(const T &text, qsizetype position, qsizetype count);

// Pieces match exactly and case-sensitively, left to right, without overlap.
// An empty piece matches nothing.
template <TextLike T> T RemoveText(const T &text, const PieceOf<T> &piece);
template <TextLike T> T ReplaceAll(const T &text, const PieceOf<T> &oldPiece, const PieceOf<T> &newPiece);
// Removes the leading (trailing) piece up to `times` times; 0 or less removes
// it as often as it leads (trails).
template <TextLike T> T StripPrefix(const T &text, const PieceOf<T> &piece, int times);
template <TextLike T> T StripSuffix(const T &text, const PieceOf<T> &piece, int times);

// True when the text reads as a decimal integer; used on single characters to
// pick out the digits 0 to 9.
bool IsIntegerText(const QString &text);

#define KIVOTRA_TEXT_HELPERS_EXTERN(T)                                                                            \
    extern template T LeftPart<T>(const T &, qsizetype);                                                          \
    extern template T RightPart<T>(const T &, qsizetype);                                                         \
    extern template T MidPart<T>(const T &, qsizetype, qsizetype);                                                \
    extern template T RemoveText<T>(const T &, const T &);                                                        \
    extern template T ReplaceAll<T>(const T &, const T &, const T &);                                             \
    extern template T StripPrefix<T>(const T &, const T &, int);                                                  \
    extern template T StripSuffix<T>(const T &, const T &, int);
KIVOTRA_TEXT_HELPERS_EXTERN(QString)
KIVOTRA_TEXT_HELPERS_EXTERN(QByteArray)
#undef KIVOTRA_TEXT_HELPERS_EXTERN

} // namespace kivotra
