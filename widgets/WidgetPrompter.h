/*
 * Declares the prompter that asks through Qt's widgets; it adds no state of its own, so the calls
 * do not depend on one another.
 */
#pragma once

#include "foundation/Prompter.h"

class QWidget;

namespace kivotra {

// The Prompter of the running program: Qt's message boxes and file dialogs.
class WidgetPrompter final : public Prompter {
public:
    void message(const QString &text, Kind kind, const std::optional<QString> &caption) override;
    bool confirm(const QString &text, Answer defaultAnswer) override;
    std::optional<QString> input(const QString &title, const QString &label, const QString &initial) override;
    // The file and folder calls return an empty string when the operator cancels.
    QString openFileName(const QString &title, const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &folder, const QString &filter) override;
    // filterIndex counts the entries of filter from 0.
    QString saveFileNameAndFilter(const QString &title, const QString &folder, const QString &filter,
                                  int &filterIndex) override;
    QString folderName(const QString &title, const QString &folder) override;
};

} // namespace kivotra
