/*
 * Holds the one process-wide pointer through which dialogs are reached, aimed at first at an
 * object that declines everything. installPrompter swaps the pointer and prompt() follows it, so
 * it is never null. The pointer does not own its target: an installed prompter must be replaced
 * before it is destroyed.
 */
#include "foundation/Prompter.h"

#include <QStringList>

namespace kivotra {

namespace {
class SilentPrompter final : public Prompter {
public:
    void message(const QString &, Kind, const std::optional<QString> &) override {}
    bool confirm(const QString &, Answer) override { return false; }
    std::optional<QString> input(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString folderName(const QString &, const QString &) override { return {}; }
};

SilentPrompter silent;
Prompter *installed = &silent;
} // namespace

QString Prompter::saveFileNameAndFilter(const QString &title, const QString &folder, const QString &filter,
                                        int &filterIndex)
{
    const QString name = saveFileName(title, folder, filter);
    const QStringList entries = filter.split(QStringLiteral(";;"));
    for (int i = 0; i < entries.size(); ++i) {
        const QString &entry = entries.at(i);
        const qsizetype star = entry.lastIndexOf(QLatin1String("*."));
        // For "Text (*.txt)" this yields ".txt": mid() skips the star and section() stops at the
        // bracket. With several patterns in one entry, the last one counts.
        const QString ext = entry.mid(star + 1).section(QLatin1Char(')'), 0, 0);
        // The loop runs on, so the last matching entry wins. Without a match, or with the empty
        // name of a cancelled dialog, the caller's preset stays.
        if (star >= 0 && name.endsWith(ext, Qt::CaseInsensitive))
            filterIndex = i;
    }
    return name;
}

Prompter &prompt()
{
    return *installed;
}

void installPrompter(Prompter *prompter)
{
    installed = prompter ? prompter : &silent;
}

QString displayText(const QString &text)
{
    QString out = text;
    // The pair must go first, or each "\r\n" would become two line breaks.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

} // namespace kivotra
