/*
 * Fills a narrow column from the briefing once, in the constructor: logo, greeting, theme,
 * reasons, principle, and a motto held at the bottom. Small helpers make the labels and titled
 * cards, and a private label class shortens a long user name to the width it is given. The
 * column's layout has to be installed before the logo is added, since that step reaches it through
 * the widget. Only the name label reacts later, on resize.
 */
#include "corvane_pro/screens/morning_sidebar.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "corvane_pro/theme/theme.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/widgets/labels.h"
#include "corvane_pro/widgets/vorn_card.h"

namespace corvane {

namespace {

BodyLabel* body_label(const QString& text, QWidget* parent, const QString& style = QString()) {
    auto* label = new BodyLabel(text, parent);
    if (!style.isEmpty()) label->setStyleSheet(style);
    return label;
}

// A card opened by its title; in so narrow a column a long title wraps instead of being cut.
VornCard* titled_card(const QString& title, QWidget* parent) {
    // The card gets an empty title and the heading is added as the first body item instead, which
    // leaves the label at hand for switching on word wrap.
    auto* card = new VornCard(QString(), QStringLiteral("vornCard"), parent);
    auto* heading = new SectionTitle(title, card);
    heading->setWordWrap(true);
    card->body->addWidget(heading);
    return card;
}

// The user's name on one line: a name wider than the column ends in "…" and reads whole in its
// tooltip.
class NameLabel final : public QLabel {
public:
    // Plain text format shows a name containing markup characters literally; QLabel's default
    // format would detect rich text and interpret it.
    NameLabel(QString name, QWidget* parent) : QLabel(parent), m_name(std::move(name)) {
        setTextFormat(Qt::PlainText);
        setToolTip(m_name);
        setText(m_name);
    }

    // A plain QLabel that does not wrap asks for the full width of its text as its minimum.
    // Reporting zero lets the layout make the label narrower than the name, which is what gives
    // the eliding below something to do.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // Shortens the stored full name each time, not the text on show, so letters cut off in a
    // narrow column return when it widens.
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        setText(fontMetrics().elidedText(m_name, Qt::ElideRight, contentsRect().width()));
    }

private:
    const QString m_name;
};

}  // namespace

MorningSidebar::MorningSidebar(const MorningIntelligenceData& data, QWidget* parent) : QWidget(parent) {
    setMinimumWidth(220);
    setMaximumWidth(240);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Relies on the layout installed just above; the logo goes in before the cards so that it sits
    // on top.
    _add_logo();

    auto* greeting = new VornCard(QString(), QStringLiteral("vornCard"), this);
    greeting->body->addWidget(body_label(QStringLiteral("Good Morning,"), greeting));
    auto* name = new NameLabel(QString::fromStdString(data.user_name), greeting);
    name->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 750;"));
    greeting->body->addWidget(name);
    greeting->body->addWidget(body_label(QStringLiteral("Welcome back to Corvane Pro"), greeting));
    layout->addWidget(greeting);

    auto* theme = titled_card(QStringLiteral("TODAY'S THEME"), this);
    theme->body->addWidget(body_label(
        QString::fromStdString(data.todays_theme), theme,
        QStringLiteral("font-size: 16px; font-weight: 650; font-style: italic; color: %1;").arg(COLORS["green"])));
    layout->addWidget(theme);

    auto* why = titled_card(QStringLiteral("WHY TODAY MATTERS"), this);
    // One ticked line per reason; an empty list leaves the card with its title alone.
    for (const std::string& item : data.why_today)
        why->body->addWidget(body_label(QStringLiteral("\u2713  ") + QString::fromStdString(item), why));
    layout->addWidget(why);

    auto* principle = titled_card(QStringLiteral("DAILY PRINCIPLE"), this);
    principle->body->addWidget(body_label(QString::fromStdString(data.daily_principle), principle));
    layout->addWidget(principle);

    // The stretch absorbs spare height, so the cards stay at the top and the motto at the bottom.
    layout->addStretch(1);
    auto* motto = new QLabel(QStringLiteral("STAY DISCIPLINED.\nEXECUTE YOUR EDGE."), this);
    motto->setAlignment(Qt::AlignCenter);
    motto->setStyleSheet(
        QStringLiteral("font-size: 13px; font-weight: 750; color: %1; padding: 14px;").arg(COLORS["green"]));
    layout->addWidget(motto);
}

void MorningSidebar::_add_logo() {
    // The pixmap is null when the file is missing and also when it cannot be decoded; in both
    // cases no label and no gap is added.
    const QPixmap image(QString::fromStdString(asset_path("corvane_logo.png").string()));
    if (image.isNull()) return;  // no logo shipped: the greeting starts the column
    auto* logo = new QLabel(this);
    // The image is fitted into 205 by 118 with its proportions kept: one of 410 by 118 becomes 205
    // by 59. The minimum height below reserves the same room for such a flat logo, and the
    // alignment centres it there.
    logo->setPixmap(image.scaled(205, 118, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    logo->setMinimumHeight(124);
    layout()->addWidget(logo);
}

}  // namespace corvane
