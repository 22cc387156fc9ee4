// The 260-degree score dial: a track, a blue part up to 55 and a green part above it, with
// the value, its label and its trend written in the middle. The geometry lives in the pure
// functions below; the paint event draws only what they return. GUI thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <vector>

namespace corvane {

// Angles in Qt's 1/16 degree, 0 at three o'clock, positive counter-clockwise.
struct GaugeArc {
    int start = 0;
    int span = 0;
    QColor color;
    int width = 0;
    bool operator==(const GaugeArc&) const = default;
};

struct GaugeText {
    QRectF box;
    QString text;
    QColor color;
    QFont font;
    bool operator==(const GaugeText&) const = default;
};

inline constexpr int GAUGE_START_ANGLE = 3520;  // 220 degrees, lower left
inline constexpr int GAUGE_FULL_SPAN = -4160;   // 260 degrees clockwise
inline constexpr int GAUGE_BLUE_LIMIT = 55;     // the dial is blue up to here, green above

// The square the arcs are drawn in, for a widget of `size`.
QRectF gauge_arc_box(QSizeF size);
// The track, then the blue part (when the value is above 0), then the green part (above 55).
std::vector<GaugeArc> gauge_arcs(int value);
// How the label and trend are drawn: the label's colour (green when invalid) and the mark
// before the trend (an upward triangle when empty), so a weak reading never looks strong.
struct GaugeLook {
    QColor label_color;
    QString trend_mark;
    bool operator==(const GaugeLook&) const = default;
};

// Value with suffix, label and trend, each centred across the whole widget width.
std::vector<GaugeText> gauge_texts(QSizeF size, int value, const QString& label, const QString& trend,
                                   const QString& suffix, const GaugeLook& look = {});

class VornGauge final : public QWidget {
    Q_OBJECT
    // Widgets that paint their own texts publish them as "describedText", one per line, so the
    // screen renderer's widget list (and a test) can read what the picture shows.
    Q_PROPERTY(QString describedText READ described_text)
public:
    // `value` is clamped to 0..100.
    VornGauge(int value, const QString& label, const QString& trend, const QString& suffix = {},
              QWidget* parent = nullptr);

    int value() const { return m_value; }
    const QString& label() const { return m_label; }
    const QString& trend() const { return m_trend; }
    const QString& suffix() const { return m_suffix; }
    void set_look(const GaugeLook& look);
    // What the dial writes, as the renderer's widget list shows it.
    QString described_text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_value;
    QString m_label;
    QString m_trend;
    QString m_suffix;
    GaugeLook m_look;
};

}  // namespace corvane
