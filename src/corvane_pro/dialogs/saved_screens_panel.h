// The results window's saved screens: a list of named screens (filter, columns, sort) with
// the presets shipped with the application until the user saves their own, and buttons to
// apply, save the window's current screen, rename and delete. The screens live in the saved
// screens store; a damaged file is reported here, in the panel. GUI thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "corvane_pro/services/saved_screens.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace corvane {

// Asks for a screen's name: the chosen text, or nothing when cancelled.
using AskScreenName =
    std::function<std::optional<QString>(QWidget* parent, const QString& title, const QString& initial)>;

class SavedScreensPanel final : public QWidget {
    Q_OBJECT
public:
    // `current` gives the window's screen as it is now (its name is asked for on save).
    SavedScreensPanel(SavedScreenStore store, std::function<SavedScreen()> current, AskScreenName ask_name = {},
                      QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QLabel* problem_label() const { return m_problem; }
    QPushButton* apply_button() const { return m_apply; }
    QPushButton* save_button() const { return m_save; }
    QPushButton* rename_button() const { return m_rename; }
    QPushButton* delete_button() const { return m_delete; }
    const std::vector<SavedScreen>& screens() const { return m_screens; }

    void select(const QString& name);
    void apply_selected();
    void save_current();
    void rename_selected();
    void delete_selected();

Q_SIGNALS:
    void apply_requested(const corvane::SavedScreen& screen);

private:
    void _show(std::vector<SavedScreen> screens, const QString& selected = {});
    std::optional<SavedScreen> _selected() const;
    std::optional<QString> _ask(const QString& title, const QString& initial);
    // Runs a store edit; a refused name or a file error is shown, and false returned.
    bool _edit(const std::function<std::vector<SavedScreen>()>& edit, const QString& selected);
    void _update_buttons();

    SavedScreenStore m_store;
    std::function<SavedScreen()> m_current;
    AskScreenName m_ask_name;
    std::vector<SavedScreen> m_screens;
    QListWidget* m_list = nullptr;
    QLabel* m_problem = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
};

}  // namespace corvane
