#pragma once

#include "foundation/Prompter.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QVariant>

namespace kivotra::test {

// Records every box shown and answers from a script. Installed for the
// lifetime of the object. Strict: a question, input or file dialog the test
// did not script an answer for fails the running test, and so does an answer
// still unused when the prompter is destroyed.
class ScriptedPrompter final : public Prompter {
public:
    // What was shown: a message box of a kind, or one of the asking boxes.
    enum class Box { Information, Warning, Error, Question, Input, OpenFile, SaveFile, Folder };
    struct Shown {
        Box box;
        QString text;                       // the message, question, input label or dialog title
        std::optional<QString> caption;     // a message's own caption (none: the program's name)
        Answer defaultAnswer = Answer::Yes; // a question's default button
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Answers, taken in order by confirm() (bool), input() (QString or an
    // invalid QVariant for cancel) and the file dialogs (QString). A save
    // dialog with a filter also takes a QVariant(QVariantList{name, entry}): the
    // name typed with that entry of the filter chosen; a plain name chooses
    // the entry it ends with.
    QQueue<QVariant> answers;
    // Every text shown, in order: messages, questions and input labels.
    QStringList shown;
    // The same boxes with their kinds.
    QList<Shown> boxes;

    // The kind of the last box shown, to check that an error is shown as one.
    Box lastBox() const;

    void message(const QString &text, Kind kind, const std::optional<QString> &caption) override;
    bool confirm(const QString &text, Answer defaultAnswer) override;
    std::optional<QString> input(const QString &title, const QString &label, const QString &initial) override;
    QString openFileName(const QString &title, const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &folder, const QString &filter) override;
    QString saveFileNameAndFilter(const QString &title, const QString &folder, const QString &filter,
                                  int &filterIndex) override;
    QString folderName(const QString &title, const QString &folder) override;

private:
    void record(Box box, const QString &text, const std::optional<QString> &caption = std::nullopt,
                Answer defaultAnswer = Answer::Yes);
    QVariant next(const QString &what);
};

} // namespace kivotra::test
