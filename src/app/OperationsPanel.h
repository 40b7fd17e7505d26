#pragma once

#include "ContentPanel.h"

#include <array>
#include <functional>

class AdminLock;
class Dialogs;
class HubEntry;
enum class HubAction;
class OperationsHub;
class SettingsSubPanel;
class TitleSubPanel;
class DatabasePasswordSubPanel;
class AdminPasswordSubPanel;
class BarcodeSubPanel;
class StocktakeSubPanel;
struct Connection;

// The operations panel: the hub of entries on the left and, uncovered when the hub narrows,
// one of five sub-panels (title, database password, administrator password, barcode, stocktake).
// Reached only through the administrator lock; locking closes it.
class OperationsPanel : public ContentPanel
{
    Q_OBJECT
public:
    OperationsPanel(Connection& connection, Dialogs& dialogs, AdminLock& lock, QWidget* parent = nullptr);

    enum class SubPanel { Title, DatabasePassword, AdminPassword, Barcode, Stocktake };

    OperationsHub* hub() const { return m_hub; }
    // Runs the handler when the hub's entry for this action is clicked. The maintenance work
    // (close, backups, imports, labels) attaches its handlers here from its own code.
    void onEntry(HubAction action, std::function<void()> handler);
    // The entry with exactly this caption, two leading blanks included; null if there is none.
    HubEntry* entry(const QString& caption) const;
    SettingsSubPanel* subPanel(SubPanel which) const;
    TitleSubPanel* titleSubPanel() const { return m_title; }
    DatabasePasswordSubPanel* databasePasswordSubPanel() const { return m_databasePassword; }
    AdminPasswordSubPanel* adminPasswordSubPanel() const { return m_adminPassword; }
    BarcodeSubPanel* barcodeSubPanel() const { return m_barcode; }
    StocktakeSubPanel* stocktakeSubPanel() const { return m_stocktake; }

    void collapseAllGroups();
    // Hides the side sub-panels and gives the hub its full width.
    void closeSubPanels();
    // Before the close, the loan-history backup and the imports: hides the title and password
    // sub-panels, leaving an open barcode or stocktake sub-panel (and the hub's width with it)
    // as it is.
    void hideSettingsSubPanels();
    void prepareOpening() override;

    // Where a saved title goes (the main window's title label).
    void setTitleSink(std::function<void(const QString&)> sink) { m_titleSink = std::move(sink); }
    // What runs after the database password has changed.
    void setRestartHook(std::function<void()> hook) { m_restartHook = std::move(hook); }

    static QString helpText();
    static QString aboutText();

protected:
    void resetOnClose() override;

private:
    void toggle(SubPanel which);
    void showAbout();
    void saveTitle();
    void saveAdminPassword();
    void saveDatabasePassword();
    bool writeStocktakeSafetyCopy();

    Connection& m_connection;
    Dialogs& m_dialogs;
    AdminLock& m_lock;
    OperationsHub* m_hub;
    TitleSubPanel* m_title;
    DatabasePasswordSubPanel* m_databasePassword;
    AdminPasswordSubPanel* m_adminPassword;
    BarcodeSubPanel* m_barcode;
    StocktakeSubPanel* m_stocktake;
    std::function<void(const QString&)> m_titleSink;
    std::function<void()> m_restartHook;
};
