// The application's only top-level window: owns the run's long-lived state, the screen router
// and the status chips, and shows readable message boxes for every command. GUI thread only.
#pragma once

#include <QMainWindow>
#include <QString>
#include <filesystem>

class QLabel;

namespace corvane {

class ScreenRouter;

class CorvaneMainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit CorvaneMainWindow(QWidget* parent = nullptr);

    ScreenRouter* router() const { return m_router; }
    QLabel* api_chip() const { return m_api_chip; }
    QLabel* universe_chip() const { return m_universe_chip; }
    QLabel* scan_chip() const { return m_scan_chip; }
    QLabel* price_chip() const { return m_price_chip; }
    QLabel* updated_chip() const { return m_updated_chip; }

    void _load_morning_screen();
    void _remove_screen(const QString& name);
    void _stamp_status(const QString& scan_text);
    void _refresh_provider_status();
    void _show_readable_info(const QString& title, const QString& message);
    void _show_readable_error(const QString& title, const QString& message);

    const std::filesystem::path& live_input_path() const { return m_live_input_path; }
    const std::filesystem::path& favorites_input_path() const { return m_favorites_input_path; }

private:
    void _build_status_bar();

    ScreenRouter* m_router = nullptr;
    QLabel* m_api_chip = nullptr;
    QLabel* m_universe_chip = nullptr;
    QLabel* m_scan_chip = nullptr;
    QLabel* m_price_chip = nullptr;
    QLabel* m_updated_chip = nullptr;
    std::filesystem::path m_live_input_path;
    std::filesystem::path m_favorites_input_path;
};

// "09:05:03 AM": the updated chip's local wall-clock time.
QString status_clock_text(const QTime& time);

}  // namespace corvane
