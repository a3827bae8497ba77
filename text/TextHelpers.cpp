/*
 * Cuts, replaces and strips pieces of text, with one template body serving both QString and
 * QByteArray. The bodies are defined only here while the header declares them extern, so the macro
 * at the end must instantiate each helper for both types or callers won't link.
 */
#include "text/TextHelpers.h"

#include <algorithm>

namespace kivotra {

namespace {
// The two overloads let the strip helpers compare pieces in place, without copying. A view is
// valid only as long as the text it came from.
QStringView viewOf(const QString &text)
{
    return text;
}
QByteArrayView viewOf(const QByteArray &text)
{
    return text;
}
} // namespace

template <TextLike T> T LeftPart(const T &text, qsizetype count)
{
    // Checked first because Qt's left() would return the whole text for a count that is too large.
    if (count < 1 || count > text.size())
        return T();
    return text.left(count);
}

template <TextLike T> T RightPart(const T &text, qsizetype count)
{
    if (count < 1 || count > text.size())
        return T();
    return text.right(count);
}

template <TextLike T> T MidPart(const T &text, qsizetype position, qsizetype count)
{
    const qsizetype length = text.size();
    if (length == 0 || count < 0)
        return T();
    // Needs length to be at least 1, hence the check for empty text above. In "abc", position 9
    // becomes 3: a count of 1 gives "c", a count of 2 gives an empty text.
    const qsizetype from = std::clamp<qsizetype>(position, 1, length);
    if (count > length - from + 1)
        return T();
    return text.mid(from - 1, count);
}

template <TextLike T> T RemoveText(const T &text, const PieceOf<T> &piece)
{
    return ReplaceAll(text, piece, T());
}

template <TextLike T> T ReplaceAll(const T &text, const PieceOf<T> &oldPiece, const PieceOf<T> &newPiece)
{
    // Qt's replace would insert newPiece between every character for an
    // empty oldPiece; an empty piece matches nothing here.
    if (oldPiece.isEmpty())
        return text;
    T result = text;
    result.replace(oldPiece, newPiece);
    return result;
}

template <TextLike T> T StripPrefix(const T &text, const PieceOf<T> &piece, int times)
{
    if (piece.isEmpty())
        return text;
    // Only the offset moves while pieces match; the text is copied once at the end. Stripping "0"
    // from "0029" gives "029" with times 1 and "29" with times 0.
    qsizetype from = 0;
    for (int done = 0; (times <= 0 || done < times) && viewOf(text).sliced(from).startsWith(viewOf(piece)); ++done)
        from += piece.size();
    return text.mid(from);
}

template <TextLike T> T StripSuffix(const T &text, const PieceOf<T> &piece, int times)
{
    if (piece.isEmpty())
        return text;
    qsizetype length = text.size();
    for (int done = 0; (times <= 0 || done < times) && viewOf(text).first(length).endsWith(viewOf(piece)); ++done)
        length -= piece.size();
    return text.left(length);
}

bool IsIntegerText(const QString &text)
{
    // toInt also accepts a sign and fails on empty text or a value beyond int, so "-5" passes and
    // "9999999999" does not. Test long digit strings one character at a time.
    bool ok = false;
    text.toInt(&ok, 10);
    return ok;
}

// PieceOf<T> is simply T, so the piece parameters are written as const T & here.
#define KIVOTRA_TEXT_HELPERS_INSTANTIATE(T)                                                                       \
    template T LeftPart<T>(const T &, qsizetype);                                                                 \
    template T RightPart<T>(const T &, qsizetype);                                                                \
    template T MidPart<T>(const T &, qsizetype, qsizetype);                                                       \
    template T RemoveText<T>(const T &, const T &);                                                               \
    template T ReplaceAll<T>(const T &, const T &, const T &);                                                    \
    template T StripPrefix<T>(const T &, const T &, int);                                                         \
    template T StripSuffix<T>(const T &, const T &, int);
KIVOTRA_TEXT_HELPERS_INSTANTIATE(QString)
KIVOTRA_TEXT_HELPERS_INSTANTIATE(QByteArray)
#undef KIVOTRA_TEXT_HELPERS_INSTANTIATE

} // namespace kivotra
