#include "support/ScriptedPrompter.h"

#include <QTest>

namespace kivotra::test {

ScriptedPrompter::ScriptedPrompter()
{
    installPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    installPrompter(nullptr);
}

QVariant ScriptedPrompter::next(const QString &what)
{
    if (answers.isEmpty()) {
        qWarning("ScriptedPrompter: no answer scripted for %s", qPrintable(what));
        return {};
    }
    return answers.dequeue();
}

void ScriptedPrompter::message(const QString &text, Kind)
{
    shown << text;
}

bool ScriptedPrompter::confirm(const QString &text)
{
    shown << text;
    return next(text).toBool();
}

std::optional<QString> ScriptedPrompter::input(const QString &, const QString &label, const QString &)
{
    shown << label;
    const QVariant v = next(label);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

QString ScriptedPrompter::openFileName(const QString &title, const QString &, const QString &)
{
    shown << title;
    return next(title).toString();
}

QString ScriptedPrompter::saveFileName(const QString &title, const QString &, const QString &)
{
    shown << title;
    return next(title).toString();
}

QString ScriptedPrompter::folderName(const QString &title, const QString &)
{
    shown << title;
    return next(title).toString();
}

} // namespace kivotra::test
