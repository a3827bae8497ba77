#include "widgets/WidgetPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace kivotra {

namespace {
QWidget *owner()
{
    return QApplication::activeWindow();
}
} // namespace

void WidgetPrompter::message(const QString &text, Kind kind, const std::optional<QString> &caption)
{
    const QString title = caption.value_or(QApplication::applicationName());
    switch (kind) {
    case Kind::Information: QMessageBox::information(owner(), title, displayText(text)); break;
    case Kind::Warning: QMessageBox::warning(owner(), title, displayText(text)); break;
    case Kind::Error: QMessageBox::critical(owner(), title, displayText(text)); break;
    }
}

bool WidgetPrompter::confirm(const QString &text, Answer defaultAnswer)
{
    return QMessageBox::question(owner(), QApplication::applicationName(), displayText(text),
                                 QMessageBox::Yes | QMessageBox::No,
                                 defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes)
        == QMessageBox::Yes;
}

std::optional<QString> WidgetPrompter::input(const QString &title, const QString &label, const QString &initial)
{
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
    QString selected = entries.value(filterIndex);
    const QString name =
        QFileDialog::getSaveFileName(owner(), title, folder, filter, &selected, QFileDialog::DontConfirmOverwrite);
    if (!name.isEmpty() && entries.contains(selected))
        filterIndex = int(entries.indexOf(selected));
    return name;
}

QString WidgetPrompter::folderName(const QString &title, const QString &folder)
{
    return QFileDialog::getExistingDirectory(owner(), title, folder);
}

} // namespace kivotra
