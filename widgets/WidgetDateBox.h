#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;
class QCalendarWidget;

namespace kivotra {

// A date typed as "YYYY-MM-DD" into a fixed mask, or picked from a calendar
// that drops down under it (weeks starting on Sunday). It may stay empty: its
// text is then the bare mask "    -  -  ", which is what gets stored.
class TDateBox : public QWidget {
    Q_OBJECT
public:
    explicit TDateBox(QWidget *parent = nullptr);

    // The text as shown, blanks of an unfilled mask included.
    QString text() const;
    void setText(const QString &text);

    // The edit box inside, for key handling and focus.
    QLineEdit *lineEdit() const { return m_edit; }

    static QString emptyText();

private:
    void showCalendar();

    QLineEdit *m_edit;
    QToolButton *m_button;
    QCalendarWidget *m_calendar;
};

} // namespace kivotra
