#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kivotra {

// Every message box, question, one-line input and file dialog goes through
// the installed Prompter. The windows install the QMessageBox-based one; tests
// install a scripted one that records what was shown and answers from a script.
class Prompter {
public:
    enum class Kind { Information, Warning, Error };
    // The answer a question's default button gives: "No" before a step that
    // destroys something, so a hasty Enter keeps the data.
    enum class Answer { Yes, No };

    virtual ~Prompter() = default;

    // A plain box with one OK button. "\r\r" in the text is a blank line.
    // The caption is the program's name unless one is given (an empty one
    // included).
    virtual void message(const QString &text, Kind kind = Kind::Information,
                         const std::optional<QString> &caption = std::nullopt) = 0;
    // Yes / No question; true for Yes.
    virtual bool confirm(const QString &text, Answer defaultAnswer = Answer::Yes) = 0;
    // One-line input; std::nullopt when cancelled.
    virtual std::optional<QString> input(const QString &title, const QString &label,
                                         const QString &initial = {}) = 0;
    // File and folder choices; empty when cancelled.
    virtual QString openFileName(const QString &title, const QString &folder, const QString &filter) = 0;
    virtual QString saveFileName(const QString &title, const QString &folder, const QString &filter) = 0;
    virtual QString folderName(const QString &title, const QString &folder) = 0;
    // A save dialog that also tells which entry of the ";;"-separated filter
    // was chosen (0-based, preset by the caller). A prompter without its own
    // takes the entry whose pattern the chosen name ends with. It does not
    // ask about an existing file: the caller may still change the name (an
    // extension of the chosen entry), and asks about the file it writes.
    virtual QString saveFileNameAndFilter(const QString &title, const QString &folder, const QString &filter,
                                          int &filterIndex);
};

// The installed prompter. Before any is installed, a silent one answers
// "no"/cancel, so logic never blocks on a box nobody can see.
Prompter &prompt();
void installPrompter(Prompter *prompter); // nullptr restores the silent one

// Program texts join lines with "\r\r" or "\r\n"; a widget wants "\n".
QString displayText(const QString &text);

} // namespace kivotra
