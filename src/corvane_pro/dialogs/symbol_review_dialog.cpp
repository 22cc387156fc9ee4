/*
 * Presents one symbol in a modal dialog: its scan text, a daily chart when one is asked for, and
 * recent news fetched by a job on m_pool. The constructor builds the widgets, connects the bridge
 * and only then starts the news load, since a result or an early failure writes to those widgets.
 * The job works on its own copies of what it needs and reports through the bridge to _show_news or
 * _show_news_error. m_closing links both sides: _begin_closing sets it once, after which the job
 * emits nothing and the handlers ignore what is still on its way.
 */
#include "corvane_pro/dialogs/symbol_review_dialog.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QVBoxLayout>

#include "corvane_pro/dialogs/corvane_list_warning.h"
#include "corvane_pro/dialogs/link_opener.h"
#include "corvane_pro/dialogs/news_source_names.h"
#include "corvane_pro/security/credentials.h"
#include "corvane_pro/widgets/daily_chart_panel.h"
#include "corvane_pro/widgets/daily_chart_widget.h"

namespace corvane {

namespace {

constexpr int NEWS_LIMIT = 6;
constexpr int CHART_WIDTH_ROOM = 300;      // extra dialog width when a chart is shown
constexpr int CHART_HEIGHT_ROOM = 90;      // and extra height
constexpr int CHART_MIN_HEIGHT = 170;      // the chart's least height inside the review
constexpr int NEWS_LIST_MIN_HEIGHT = 120;  // about two entries
constexpr int DETAILS_MIN_HEIGHT = 72;     // about three lines inside the box's padding
// Where _show_news stores an entry's link; the selection handler and _open_item read it back from
// the same role.
constexpr int URL_ROLE = Qt::UserRole;
const char* const NEWS_UNAVAILABLE = "Recent company news is unavailable.";
const QString META_SEPARATOR = QStringLiteral("  \u2022  ");

QLabel* named_label(const QString& text, const char* object_name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(object_name));
    // Symbols and messages are shown literally, never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* named_button(const QString& text, const char* object_name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    if (object_name != nullptr) button->setObjectName(QString::fromLatin1(object_name));
    // In a dialog an auto-default button takes over Enter when it gets the focus. With that off,
    // Enter stays with Close, which is made the default explicitly.
    button->setAutoDefault(false);
    return button;
}

// A null or empty what() gives the fallback, because fromUtf8 turns a null pointer into an empty
// string.
QString message_or(const char* what, const QString& fallback) {
    const QString message = QString::fromUtf8(what);
    return message.isEmpty() ? fallback : message;
}

// The last reference may be dropped by the job, away from the GUI thread. deleteLater leaves the
// deletion to the event loop of the thread the bridge lives in.
void release_bridge(CompanyNewsBridge* bridge) { bridge->deleteLater(); }

// Entries are sized for their wrapped text inside the style sheet's item padding, which the
// standard size hint leaves out (a wrapped headline would otherwise lose its last lines).
class NewsEntryDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        constexpr int HORIZONTAL_ROOM = 44;  // item padding, selection border, list padding
        constexpr int VERTICAL_ROOM = 26;    // item padding and its bottom border
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        // A row 600 wide leaves 556 for text. The lower bound of 1 keeps the rectangle valid while
        // the list is narrower than the padding.
        const int width = std::max(1, option.rect.width() - HORIZONTAL_ROOM);
        // The rectangle is so tall that only its width limits the text, so the result gives the
        // full wrapped height. Three lines of 18 make 54, and the entry becomes 80 high with the
        // vertical room.
        const QRect text = option.fontMetrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap,
                                                           index.data(Qt::DisplayRole).toString());
        return {base.width(), std::max(base.height(), text.height() + VERTICAL_ROOM)};
    }
};

}  // namespace

// Gives a service timestamp as a readable time in the given zone. Blank input gives an empty
// string, and text that does not parse comes back unchanged, so the reader still sees something.
QString news_display_time(const QString& published_at, const QTimeZone& zone) {
    QString text = published_at.trimmed();
    if (text.isEmpty()) return {};
    // Fractions finer than a millisecond are cut off, not rounded up into the next minute.
    static const QRegularExpression FINE_FRACTION(QStringLiteral("(\\.\\d{3})\\d+"));
    // For example, 16:40:59.999999Z becomes 16:40:59.999Z and still shows as 4:40 PM.
    text.replace(FINE_FRACTION, QStringLiteral("\\1"));
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid()) return published_at;
    // A time without an offset parses as local time. Its clock reading is kept and taken to be in
    // the requested zone already, so 16:40 shows as 4:40 PM whatever the computer's own zone; with
    // a Z it would be converted from UTC.
    if (moment.timeSpec() == Qt::LocalTime) moment = QDateTime(moment.date(), moment.time(), zone);
    // The fixed locale keeps month names and AM/PM in English on every system. The two spaces
    // between date and time are a separator that news_meta_line splits on, so both must change
    // together.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(moment.toTimeZone(zone), QStringLiteral("MMM d, yyyy  h:mm AP"));
}

QString news_meta_line(const CompanyNewsItem& item, const QTimeZone& zone) {
    const QString published = news_display_time(QString::fromStdString(item.published_at), zone);
    // The service lists stories by their last update, so an edited story says when that was.
    QString updated = news_display_time(QString::fromStdString(item.updated_at), zone);
    // "Mar 5, 2026  4:40 PM": an update on the day the story came out needs only its time.
    const QString day = published.section(QStringLiteral("  "), 0, 0);
    // With "Mar 5, 2026  4:40 PM" published and "Mar 5, 2026  6:10 PM" updated, the day is 11
    // characters long, so cutting 13 leaves "6:10 PM". An update on another day keeps its date.
    if (!day.isEmpty() && updated != published && updated.startsWith(day + QStringLiteral("  ")))
        updated = updated.mid(day.size() + 2);
    // The comparison is on displayed text, so an edit within the minute of publication is not
    // mentioned.
    const QString edited = updated.isEmpty() || updated == published ? QString() : QStringLiteral("Updated ") + updated;
    QStringList parts;
    // Empty parts are left out before joining, so the line has no stray separators and is empty
    // when nothing is known.
    for (const QString& part : {published, edited, news_source_name(QString::fromStdString(item.source))}) {
        if (!part.isEmpty()) parts << part;
    }
    return parts.join(META_SEPARATOR);
}

// Accepts absolute http and https addresses that name a host. A file or mailto link fails on its
// scheme, a relative path on having none, and the scheme's case does not matter.
bool is_web_link(const QString& url) {
    const QUrl link(url.trimmed(), QUrl::StrictMode);
    const QString scheme = link.scheme().toLower();
    return link.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !link.host().isEmpty();
}

SymbolReviewDialog::SymbolReviewDialog(const QString& symbol, const QString& detail_text, QWidget* parent)
    : SymbolReviewDialog(symbol, detail_text, SymbolReviewOptions{}, parent) {}

// The symbol is trimmed and upper-cased once here, so the title, the news request and the Corvane
// List lookups use the same spelling. Only the two callbacks are moved out of options at this
// point; the chart, the bar cache, the credential store and the news dependencies are still needed
// in the body.
SymbolReviewDialog::SymbolReviewDialog(const QString& symbol, const QString& detail_text, SymbolReviewOptions options,
                                       QWidget* parent)
    : QDialog(parent),
      m_symbol(symbol.trimmed().toUpper()),
      m_open_url(std::move(options.open_url)),
      m_corvane_list_changed(std::move(options.corvane_list_changed)),
      m_bridge(new CompanyNewsBridge, &release_bridge) {
    // A signal crossing threads is queued with a copy of its arguments, and Qt must know the
    // vector type to store it.
    qRegisterMetaType<std::vector<CompanyNewsItem>>();
    setObjectName(QStringLiteral("symbolReviewDialog"));
    setWindowTitle(m_symbol + QStringLiteral(" \u2014 Symbol Review"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    _build_layout(detail_text, options);
    // A chart sits beside the scan intelligence; the dialog opens wider and a little taller for
    // it, and may still be made as small as the layout allows, so it fits short screens.
    resize(780 + (m_chart != nullptr ? CHART_WIDTH_ROOM : 0), 690 + (m_chart != nullptr ? CHART_HEIGHT_ROOM : 0));
    // Kept as a member because showEvent combines this floor with the layout's own minimum, which
    // is better known once the dialog is shown.
    m_minimum_size = QSize(680, 590);
    setMinimumSize(m_minimum_size);

    connect(m_bridge.get(), &CompanyNewsBridge::complete, this, &SymbolReviewDialog::_show_news);
    connect(m_bridge.get(), &CompanyNewsBridge::failed, this, &SymbolReviewDialog::_show_news_error);
    _update_favorite_button();

    // Comes last because a credential failure calls _show_news_error directly, inside this
    // constructor.
    _load_news(options.credential_store, std::move(options.news));
}

// Covers a dialog destroyed without passing through done(); after done() the call does nothing.
SymbolReviewDialog::~SymbolReviewDialog() { _begin_closing(); }

// Each show recomputes the limits. A dialog opened at 1080 by 780 on a screen with 728 free is cut
// to 728 high, provided its minimum allows that.
void SymbolReviewDialog::showEvent(QShowEvent* event) {
    // The news list keeps room for about two entries; the dialog never squeezes it below that.
    setMinimumSize(m_minimum_size.expandedTo(layout()->minimumSize()));
    // Never taller or wider than the screen it opens on, or its buttons would be out of reach.
    if (const QScreen* shown_on = screen())
        resize(size().boundedTo(shown_on->availableGeometry().size()).expandedTo(minimumSize()));
    QDialog::showEvent(event);
}

void SymbolReviewDialog::_build_layout(const QString& detail_text, const SymbolReviewOptions& options) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->setSpacing(14);

    m_title = named_label(m_symbol + QStringLiteral("  Symbol Review"), "symbolReviewTitle", this);
    layout->addWidget(m_title);
    // The chart and the scan intelligence share one row, so the chart costs the news list
    // little height on a short screen.
    QHBoxLayout* chart_row = nullptr;
    // Without a chart there is no row, and the summary card goes straight into the main column
    // further down.
    if (options.chart) {
        chart_row = new QHBoxLayout;
        chart_row->setSpacing(14);
        // Spare height is shared two to one between this row and the news list. Within the row,
        // the chart and the summary share the width three to two.
        layout->addLayout(chart_row, 2);
        _add_chart(chart_row, options);
    }

    auto* summary = new QFrame(this);
    summary->setObjectName(QStringLiteral("symbolReviewSummaryCard"));
    auto* summary_layout = new QVBoxLayout(summary);
    summary_layout->setContentsMargins(18, 16, 18, 16);
    summary_layout->setSpacing(8);
    summary_layout->addWidget(named_label(QStringLiteral("SCAN INTELLIGENCE"), "symbolReviewSectionTitle", summary));
    m_details = new QPlainTextEdit(summary);
    m_details->setObjectName(QStringLiteral("symbolReviewDetails"));
    m_details->setReadOnly(true);
    m_details->setPlainText(detail_text);
    m_details->setMinimumHeight(DETAILS_MIN_HEIGHT);
    m_details->setMaximumHeight(210);
    // Tab leaves the text box, so keyboard users can go on to the news list and the buttons.
    m_details->setTabChangesFocus(true);
    summary_layout->addWidget(m_details);
    if (chart_row != nullptr) {
        summary_layout->addStretch(1);  // beside a taller chart the text stays at the top
        chart_row->addWidget(summary, 2);
    } else {
        layout->addWidget(summary);
    }

    auto* news_header = new QHBoxLayout;
    news_header->addWidget(named_label(QStringLiteral("RECENT COMPANY NEWS"), "symbolReviewSectionTitle", this));
    news_header->addStretch();
    news_header->addWidget(named_label(QStringLiteral("Provided by Alpaca"), "symbolReviewProvider", this));
    layout->addLayout(news_header);

    m_news_status = named_label(QStringLiteral("Loading recent news\u2026"), "companyNewsStatus", this);
    m_news_status->setWordWrap(true);
    layout->addWidget(m_news_status);

    m_news_list = new QListWidget(this);
    m_news_list->setObjectName(QStringLiteral("companyNewsList"));
    m_news_list->setWordWrap(true);
    // Entries wrap to the list's width and are laid out again when it changes.
    m_news_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_news_list->setResizeMode(QListView::Adjust);
    m_news_list->setMinimumHeight(NEWS_LIST_MIN_HEIGHT);
    // The view does not take ownership of a delegate, so the list is also given as its parent to
    // have it deleted.
    m_news_list->setItemDelegate(new NewsEntryDelegate(m_news_list));
    connect(m_news_list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current, QListWidgetItem*) { _on_current_item_changed(current); });
    connect(m_news_list, &QListWidget::itemDoubleClicked, this, &SymbolReviewDialog::_open_item);
    layout->addWidget(m_news_list, 1);

    layout->addWidget(
        named_label(QStringLiteral("Select a headline and choose Open Article, or double-click a headline."),
                    "symbolReviewHint", this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_favorite_button = named_button(QStringLiteral("Add to Corvane List"), "secondaryButton", this);
    connect(m_favorite_button, &QPushButton::clicked, this, &SymbolReviewDialog::_add_to_favorites);
    buttons->addWidget(m_favorite_button);
    m_open_button = named_button(QStringLiteral("Open Article"), "secondaryButton", this);
    // Stays off until a selected entry has a web link; _on_current_item_changed decides that.
    m_open_button->setEnabled(false);
    // The current entry is looked up at the click, and _open_item accepts null when nothing is
    // selected.
    connect(m_open_button, &QPushButton::clicked, this, [this] { _open_item(m_news_list->currentItem()); });
    buttons->addWidget(m_open_button);
    m_close_button = named_button(QStringLiteral("Close"), nullptr, this);
    m_close_button->setDefault(true);
    connect(m_close_button, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(m_close_button);
    layout->addLayout(buttons);
}

void SymbolReviewDialog::_add_chart(QBoxLayout* row, const SymbolReviewOptions& options) {
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("symbolReviewChartCard"));
    auto* card_layout = new QVBoxLayout(card);
    card_layout->setContentsMargins(18, 12, 18, 12);
    card_layout->setSpacing(4);
    m_chart = new DailyChartPanel(options.bar_cache, card);
    m_chart->add_heading(named_label(QStringLiteral("DAILY CHART"), "symbolReviewSectionTitle", card));
    m_chart->chart()->setMinimumHeight(CHART_MIN_HEIGHT);
    m_chart->message()->setMinimumHeight(CHART_MIN_HEIGHT);
    card_layout->addWidget(m_chart, 1);
    row->addWidget(card, 3);
    // Requires options.chart to be set, which _build_layout checks. The subject is copied because
    // the options are const and an empty symbol is filled in with the dialog's own.
    ChartSubject subject = *options.chart;
    if (subject.symbol.empty()) subject.symbol = m_symbol.toStdString();
    m_chart->load(subject);
}

// Works in two stages. Reading the credentials and creating the service happen here, and their
// failures are shown at once with no job started; the request itself goes to m_pool so the dialog
// stays responsive.
void SymbolReviewDialog::_load_news(CredentialStore* credential_store, CompanyNewsDependencies dependencies) {
    std::shared_ptr<AlpacaCompanyNewsService> service;
    try {
        // A null store means a default CredentialStore is created just for this read.
        const ApiCredentials credentials =
            credential_store != nullptr ? credential_store->load() : CredentialStore().load();
        service = std::make_shared<AlpacaCompanyNewsService>(
            credentials, AlpacaCompanyNewsService::DEFAULT_TIMEOUT_SECONDS, std::move(dependencies));
    } catch (const CredentialStoreError& error) {
        _show_news_error(message_or(error.what(), QString::fromUtf8(NEWS_UNAVAILABLE)));
        return;
    } catch (const CompanyNewsError& error) {
        _show_news_error(message_or(error.what(), QString::fromUtf8(NEWS_UNAVAILABLE)));
        return;
    }
    // The dialog itself is not captured. The job holds the service, the bridge and the closing
    // flag by copied pointers, so they outlive the dialog if the job does.
    m_pool.submit([service, bridge = m_bridge, closing = m_closing, symbol = m_symbol.toStdString()] {
        std::vector<CompanyNewsItem> items;
        QString failure;
        bool failed = false;
        try {
            items = service->recent(symbol, NEWS_LIMIT);
        } catch (const std::exception& error) {
            failed = true;
            failure = message_or(error.what(), QString::fromUtf8(NEWS_UNAVAILABLE));
        } catch (...) {
            failed = true;
            failure = QString::fromUtf8(NEWS_UNAVAILABLE);
        }
        // Drops the result once closing has begun. Closing may also start just after this check,
        // which is why both handlers test is_closing() again on delivery.
        if (closing->load()) return;
        if (failed)
            Q_EMIT bridge->failed(failure);
        else
            Q_EMIT bridge->complete(items);
    });
}

void SymbolReviewDialog::_show_news(const std::vector<CompanyNewsItem>& items) {
    if (is_closing()) return;
    m_news_list->clear();
    if (items.empty()) {
        // An empty answer is a successful one and has its own state, apart from Unavailable, which
        // stands for a failure.
        m_news_state = NewsState::Empty;
        m_news_status->setText(QStringLiteral("No recent Alpaca news was found for %1.").arg(m_symbol));
        m_open_button->setEnabled(false);
        return;
    }
    m_news_state = NewsState::Listed;
    // Reads "Latest 1 article for ABC" or "Latest 6 articles for ABC". The plural and the symbol
    // are filled in by one call, so a percent sign in the symbol is not taken for a placeholder.
    m_news_status->setText(QStringLiteral("Latest %1 article%2 for %3")
                               .arg(items.size())
                               .arg(items.size() == 1 ? QString() : QStringLiteral("s"), m_symbol));
    for (const CompanyNewsItem& article : items) {
        QString text = QString::fromStdString(article.headline);
        const QString meta = news_meta_line(article);
        if (!meta.isEmpty()) text += QStringLiteral("\n") + meta;
        // Passing the list as parent appends the entry at once, so entries keep the order in which
        // the service returned them.
        auto* entry = new QListWidgetItem(text, m_news_list);
        entry->setData(URL_ROLE, QString::fromStdString(article.url));
        if (!article.summary.empty()) entry->setToolTip(QString::fromStdString(article.summary));
    }
    // Done after the links are stored: this fires the selection handler, which reads the first
    // entry's link to set Open Article.
    m_news_list->setCurrentRow(0);
}

// Reached directly from _load_news or through the bridge, so it relies only on widgets that
// _build_layout has already made.
void SymbolReviewDialog::_show_news_error(const QString& message) {
    if (is_closing()) return;
    m_news_state = NewsState::Unavailable;
    m_news_status->setText(QStringLiteral("Recent company news is unavailable: ") + message);
    m_open_button->setEnabled(false);
}

void SymbolReviewDialog::_on_current_item_changed(QListWidgetItem* current) {
    if (is_closing()) return;
    m_open_button->setEnabled(current != nullptr && is_web_link(current->data(URL_ROLE).toString()));
}

// A double-click comes here without going through the button, so the link is checked again rather
// than relying on the button's state.
void SymbolReviewDialog::_open_item(QListWidgetItem* item) {
    if (item == nullptr) return;
    const QString url = item->data(URL_ROLE).toString().trimmed();
    // Links come from an outside service: only web addresses reach the desktop's handler.
    if (url.isEmpty() || !is_web_link(url)) return;
    open_link(this, m_open_url, QUrl(url),
              {QStringLiteral("Article unavailable"),
               QStringLiteral("The article could not be opened in the default browser.")});
}

// Moves the button one way, to its disabled "In Corvane List" form; for a symbol not in the list
// it changes nothing. It serves both the opening state and the moment after an add.
void SymbolReviewDialog::_update_favorite_button() {
    if (!m_favorites.contains(m_symbol.toStdString())) return;
    m_favorite_button->setText(QStringLiteral("In Corvane List \u2713"));
    m_favorite_button->setEnabled(false);
    m_favorite_button->setToolTip(m_symbol + QStringLiteral(" is already in the Corvane List"));
}

void SymbolReviewDialog::_add_to_favorites() {
    try {
        m_favorites.add(m_symbol.toStdString());
    } catch (const std::exception& error) {
        // Rule and limit errors (invalid_argument) and PortfolioFavoritesError alike.
        show_corvane_list_warning(this, message_or(error.what(), m_symbol + QStringLiteral(" could not be added.")));
        // The button stays enabled, so the user can try again, and the change callback is not run
        // for an add that failed.
        return;
    }
    _update_favorite_button();
    // The callback is optional and runs only after the add has succeeded, so a listener that reads
    // the list again finds the new symbol.
    if (m_corvane_list_changed) m_corvane_list_changed();
}

void SymbolReviewDialog::_begin_closing() {
    // exchange returns the previous value, so the first caller goes on to shut the pool down and
    // later ones leave. The flag is set before the shutdown, so a job finishing in the meantime
    // already sees it and stays silent.
    if (m_closing->exchange(true)) return;
    m_pool.shutdown();
}

// Accept, reject and closing the window all end here, so news delivery stops before the dialog
// hides and reports its result. The flag is not reset, so a dialog object serves a single showing.
void SymbolReviewDialog::done(int result) {
    _begin_closing();
    QDialog::done(result);
}

}  // namespace corvane
