/*
 * Turns the program's questions and messages into modal Qt boxes and dialogs. Messages and
 * confirmations share showBox(), which widens the box to its caption; text input and the file
 * dialogs go straight to Qt's static functions. Each call takes the active window as parent and
 * returns only when the operator has closed the box.
 */
#include "widgets/WidgetPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>

namespace kivotra {

namespace {
QWidget *owner()
{
    // Asked anew for each box, so one opened from a dialog belongs to that dialog; null when no
    // window of the program is active, and the box then has no parent.
    return QApplication::activeWindow();
}

// Room the title bar's icon and buttons take beside the caption.
constexpr int TitleBarButtons = 128;

// A box sized to a short text would have its caption cut by the window
// manager ("Ki… ra"): it is made as wide as the caption in the title bar's
// (bold) type and the title bar's buttons.
int showBox(QMessageBox::Icon icon, const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, displayText(text), buttons, owner());
    box.setDefaultButton(defaultButton);
    QFont titleFont = box.font();
    titleFont.setBold(true);
    // An empty item in a row of its own, spanning all columns with height 0, widens the box
    // without making it taller: a caption 90 pixels wide asks for 218.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(QFontMetrics(titleFont).horizontalAdvance(title) + TitleBarButtons, 0),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box.exec();
}
} // namespace

void WidgetPrompter::message(const QString &text, Kind kind, const std::optional<QString> &caption)
{
    const QMessageBox::Icon icon = kind == Kind::Error ? QMessageBox::Critical
        : kind == Kind::Warning                        ? QMessageBox::Warning
                                                       : QMessageBox::Information;
    showBox(icon, caption.value_or(QApplication::applicationName()), text, QMessageBox::Ok, QMessageBox::Ok);
}

bool WidgetPrompter::confirm(const QString &text, Answer defaultAnswer)
{
    // Whatever is not an explicit Yes counts as no, closing the box with Esc included.
    return showBox(QMessageBox::Question, QApplication::applicationName(), text,
                   QMessageBox::Yes | QMessageBox::No,
                   defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes)
        == QMessageBox::Yes;
}

std::optional<QString> WidgetPrompter::input(const QString &title, const QString &label, const QString &initial)
{
    // ok tells an empty text that was confirmed from a cancelled dialog, as the returned string is
    // empty in both cases.
    bool ok = false;
    const QString v = QInputDialog::getText(owner(), title, displayText(label), QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString WidgetPrompter::openFileName(const QString &title, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(owner(), title, folder, filter);
}

QString WidgetPrompter::saveFileName(const QString &title, const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(owner(), title, folder, filter);
}

QString WidgetPrompter::saveFileNameAndFilter(const QString &title, const QString &folder, const QString &filter,
                                              int &filterIndex)
{
    const QStringList entries = filter.split(QStringLiteral(";;"));
    // With two entries and filterIndex 1 the second is preselected; an index out of range gives an
    // empty string, so no entry is asked for.
    QString selected = entries.value(filterIndex);
    const QString name =
        QFileDialog::getSaveFileName(owner(), title, folder, filter, &selected, QFileDialog::DontConfirmOverwrite);
    // A cancelled dialog leaves the caller's filterIndex as it was.
    if (!name.isEmpty() && entries.contains(selected))
        filterIndex = int(entries.indexOf(selected));
    return name;
}

QString WidgetPrompter::folderName(const QString &title, const QString &folder)
{
    return QFileDialog::getExistingDirectory(owner(), title, folder);
}

} // namespace kivotra
