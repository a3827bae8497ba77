#include "foundation/Prompter.h"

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
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

} // namespace kivotra
