#pragma once

#include "foundation/Prompter.h"

#include <QQueue>
#include <QStringList>
#include <QVariant>

namespace kivotra::test {

// Records every text shown and answers from a script. Installed for the
// lifetime of the object.
class ScriptedPrompter final : public Prompter {
public:
    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Answers, taken in order by confirm() (bool), input() (QString or an
    // invalid QVariant for cancel) and the file dialogs (QString).
    QQueue<QVariant> answers;
    // Every text shown, in order: messages, questions and input labels.
    QStringList shown;

    void message(const QString &text, Kind kind) override;
    bool confirm(const QString &text) override;
    std::optional<QString> input(const QString &title, const QString &label,
                                 const QString &initial) override;
    QString openFileName(const QString &title, const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &folder, const QString &filter) override;
    QString folderName(const QString &title, const QString &folder) override;

private:
    QVariant next(const QString &what);
};

} // namespace kivotra::test
