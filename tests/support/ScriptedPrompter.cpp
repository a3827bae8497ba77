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
    if (!answers.isEmpty()) {
        const QByteArray left = QStringLiteral("ScriptedPrompter: %1 scripted answer(s) left unused, first %2")
                                    .arg(answers.size())
                                    .arg(answers.head().toString())
                                    .toUtf8();
        // Outside a running test function there is no test to fail, so the leftover is only
        // logged.
        if (QTest::currentTestFunction())
            QTest::qFail(left.constData(), __FILE__, __LINE__);
        else
            qCritical("%s", left.constData());
    }
}

ScriptedPrompter::Box ScriptedPrompter::lastBox() const
{
    return boxes.isEmpty() ? Box::Information : boxes.last().box;
}

void ScriptedPrompter::record(Box box, const QString &text, const std::optional<QString> &caption,
                              Answer defaultAnswer)
{
    shown << text;
    boxes << Shown{box, text, caption, defaultAnswer};
}

QVariant ScriptedPrompter::next(const QString &what)
{
    if (answers.isEmpty()) {
        const QByteArray unscripted =
            QStringLiteral("ScriptedPrompter: no answer scripted for \"%1\"").arg(what).toUtf8();
        // The code under test goes on after this failure: the invalid value returned below reads
        // as false, a cancelled input or an empty file name.
        QTest::qFail(unscripted.constData(), __FILE__, __LINE__);
        return {};
    }
    return answers.dequeue();
}

void ScriptedPrompter::message(const QString &text, Kind kind, const std::optional<QString> &caption)
{
    const Box box = kind == Kind::Error ? Box::Error : kind == Kind::Warning ? Box::Warning : Box::Information;
    record(box, text, caption);
}

bool ScriptedPrompter::confirm(const QString &text, Answer defaultAnswer)
{
    record(Box::Question, text, std::nullopt, defaultAnswer);
    return next(text).toBool();
}

std::optional<QString> ScriptedPrompter::input(const QString &, const QString &label, const QString &)
{
    record(Box::Input, label);
    const QVariant v = next(label);
    // An invalid value means cancel, while an empty string is an accepted empty text.
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

QString ScriptedPrompter::openFileName(const QString &title, const QString &, const QString &)
{
    record(Box::OpenFile, title);
    return next(title).toString();
}

QString ScriptedPrompter::saveFileName(const QString &title, const QString &, const QString &)
{
    record(Box::SaveFile, title);
    return next(title).toString();
}

QString ScriptedPrompter::saveFileNameAndFilter(const QString &title, const QString &folder, const QString &filter,
                                                int &filterIndex)
{
    if (answers.isEmpty() || answers.head().typeId() != QMetaType::QVariantList)
        return Prompter::saveFileNameAndFilter(title, folder, filter, filterIndex);
    record(Box::SaveFile, title);
    const QVariantList chosen = next(title).toList();
    filterIndex = chosen.value(1).toInt();
    return chosen.value(0).toString();
}

QString ScriptedPrompter::folderName(const QString &title, const QString &)
{
    record(Box::Folder, title);
    return next(title).toString();
}

} // namespace kivotra::test
