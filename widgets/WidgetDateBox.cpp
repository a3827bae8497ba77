/*
 * Joins a masked line edit and a drop-down calendar into one date field. The line edit holds the
 * text that counts: a click in the calendar writes to it through setText(), and the calendar is
 * set from it each time its menu is about to open.
 */
#include "widgets/WidgetDateBox.h"

#include "foundation/Clock.h"
#include "text/DateText.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace kivotra {

TDateBox::TDateBox(QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this)),
      m_calendar(new QCalendarWidget)
{
    m_edit->setObjectName(QStringLiteral("edit"));
    // The character after the semicolon stands for an unfilled place, so an empty box shows the
    // same blanks as emptyText().
    m_edit->setInputMask(QStringLiteral("9999-99-99; "));
    m_edit->setInputMethodHints(Qt::ImhDate | Qt::ImhPreferNumbers);
    m_button->setObjectName(QStringLiteral("calendarButton"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setPopupMode(QToolButton::InstantPopup);

    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setGridVisible(true);
    auto *menu = new QMenu(m_button);
    auto *action = new QWidgetAction(menu);
    // The calendar was created without a parent; the action takes ownership of it here.
    action->setDefaultWidget(m_calendar);
    menu->addAction(action);
    m_button->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &TDateBox::showCalendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this, menu](QDate date) {
        setText(FormatIsoDate(date));
        menu->close();
        m_edit->setFocus();
    });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    setFocusPolicy(m_edit->focusPolicy());
}

QString TDateBox::text() const
{
    // QLineEdit::text() would leave out the blanks of the mask, and an empty box would no longer
    // equal emptyText().
    return m_edit->displayText();
}

void TDateBox::setText(const QString &text)
{
    m_edit->setText(text);
    m_edit->setCursorPosition(0); // typing starts at the year
}

QString TDateBox::emptyText()
{
    return QStringLiteral("    -  -  ");
}

void TDateBox::showCalendar()
{
    // An empty or half-typed date does not parse, and the calendar then opens on today.
    const QDate typed = QDate::fromString(text(), QLatin1String(IsoDateFormat));
    m_calendar->setSelectedDate(typed.isValid() ? typed : Clock::today());
}

} // namespace kivotra
