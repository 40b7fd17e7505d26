/*
 * Runs the hub's archive entries on the librarian's side. Each entry asks its questions, reads
 * through guarded() so that a failed read ends the entry, and writes a safety copy of the library
 * before any change to many rows. It then calls PeriodClose, ListBackups or the database copy and
 * restore, shows the outcome and calls a hook. Library and Dialogs are held by reference and
 * shared by every entry; each hook is called only when it is set.
 */
#include "ArchiveActions.h"

#include "Clock.h"
#include "Database.h"
#include "DatabaseBackups.h"
#include "DatabaseCopy.h"
#include "DatabaseRestore.h"
#include "DatabaseRestoreDialog.h"
#include "DbError.h"
#include "Dialogs.h"
#include "ErrorBoundary.h"
#include "PeriodClose.h"
#include "PeriodClosePreview.h"
#include "SafetyCopies.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

// The window is the QObject parent, so Qt deletes this object together with the window.
ArchiveActions::ArchiveActions(Library library, Dialogs& dialogs, Hooks hooks, QWidget* window)
    : QObject(window), m_library(library), m_dialogs(dialogs), m_hooks(std::move(hooks)), m_window(window)
{}

bool ArchiveActions::writeSafetyCopy(const QString& operation)
{
    // The progress window is kept until the method returns, so it covers the whole copy.
    const auto progress = m_dialogs.progress(SafetyCopies::progressLabel());
    try {
        const QString path = SafetyCopies::write(m_library.main, m_library.databasePassword, m_library.folder,
                                                 operation, progress->callback());
        // An empty path counts as no copy; only a DbError brings a message from here.
        return !path.isEmpty();
    } catch (const DbError& error) {
        m_dialogs.critical(u"Güvenlik kopyası alınamadı; işlem yapılmadı.\n\n"_s + error.userMessage());
        return false;
    }
}

void ArchiveActions::closePeriod()
{
    if (m_hooks.widenHub)
        m_hooks.widenHub();
    Database& db = m_library.main;
    // The saved rule seeds the preview; an empty result from guarded ends the close before
    // anything is asked.
    const auto saved = guarded(m_dialogs, [&] { return PeriodClose::savedRule(db); });
    if (!saved)
        return;
    // The dialog gets its figures and the archive count through these callbacks, each wrapped in
    // guarded. They capture db and this by reference, which stays valid because the dialog lives
    // only inside this call.
    PeriodClosePreview preview(
        [this, &db](const QString& label, const PeriodClose::LeavingRule& rule) {
            return guarded(m_dialogs, [&] { return PeriodClose::preview(db, label, rule); });
        },
        [this, &db](const QString& label) {
            return guarded(m_dialogs, [&] { return PeriodClose::archivedUnder(db, label); });
        },
        *saved, m_dialogs, m_window);
    if (!m_dialogs.runDialog(preview))
        return;
    const PeriodClose::LeavingRule rule = preview.rule();

    if (!m_dialogs.question(PeriodClose::question()))
        return;
    const std::optional<QString> typed =
        m_dialogs.textInput(Dialogs::programCaption(), PeriodClose::labelPrompt(), preview.label());
    if (!typed || PeriodClose::normalisedLabel(*typed).isEmpty())
        return;
    // Three results: nullopt when guarded failed, an empty string when the label may be taken,
    // otherwise the refusal, which is shown before any safety copy is written.
    const auto refusal = guarded(m_dialogs, [&] { return PeriodClose::labelRefusal(db, *typed); });
    if (!refusal)
        return;
    if (!refusal->isEmpty()) {
        m_dialogs.information(*refusal);
        return;
    }
    const auto again = guarded(m_dialogs, [&] {
        // The result nests two optionals: the outer one is empty on failure, the inner one is
        // empty when the previous close is old enough that no second question is needed.
        return PeriodClose::recentCloseQuestion(db, rule, PeriodClose::previousClose(db, m_library.folder));
    });
    if (!again || (*again && !m_dialogs.question(**again)))
        return;
    // The copy comes after every question, so a close the librarian backs out of leaves no safety
    // copy; without a copy the close does not run.
    if (!writeSafetyCopy(PeriodClose::operationName))
        return;
    const auto outcome = guarded(m_dialogs, [&] { return PeriodClose::close(db, *typed, rule); });
    // The record lists are reread only when showOutcome reports success.
    if (!outcome || !showOutcome(m_dialogs, *outcome))
        return;
    if (m_hooks.rereadRecordLists)
        m_hooks.rereadRecordLists();
}

void ArchiveActions::backupList(ListBackups::List list)
{
    // Only the loan list widens the hub.
    if (list == ListBackups::List::Loans && m_hooks.widenHub)
        m_hooks.widenHub();
    if (!m_dialogs.question(ListBackups::texts(list).backupQuestion))
        return;
    // An emptied list would silently replace the one good copy of it.
    const auto emptying =
        guarded(m_dialogs, [&] { return ListBackups::emptyListQuestion(m_library.main, list); });
    if (!emptying || (*emptying && !m_dialogs.question(**emptying)))
        return;
    // Clock::now() is read here, so the backup is stamped after the librarian has answered every
    // question.
    if (const auto outcome =
            guarded(m_dialogs, [&] { return ListBackups::backup(m_library.main, list, Clock::now()); }))
        showOutcome(m_dialogs, *outcome);
}

std::optional<QDateTime> ArchiveActions::existingBackup(ListBackups::List list, const QString& refusal)
{
    // Three cases: a failed read returns nullopt with only guarded's handling; a read that finds
    // no backup shows the refusal and returns nullopt; otherwise the moment comes back.
    const auto moment = guarded(m_dialogs, [&] { return ListBackups::backupMoment(m_library.main, list); });
    if (moment && !*moment)
        m_dialogs.information(refusal);
    return moment ? *moment : std::nullopt;
}

void ArchiveActions::changeList(ListBackups::List list, const QString& operation,
                                Outcome<> (*change)(Database&, ListBackups::List))
{
    // The safety copy is named after the list and the operation, for example "Öğrenci Listesi
    // Silme" for clearing the students.
    if (!writeSafetyCopy(ListBackups::texts(list).name + u' ' + operation))
        return;
    const auto outcome = guarded(m_dialogs, [&] { return change(m_library.main, list); });
    // The record lists are reread only after a successful change of the students or the books; the
    // loan list is not one of them.
    if (outcome && showOutcome(m_dialogs, *outcome) && list != ListBackups::List::Loans &&
        m_hooks.rereadRecordLists)
        m_hooks.rereadRecordLists();
}

void ArchiveActions::clearList(ListBackups::List list)
{
    const auto moment = existingBackup(list, ListBackups::texts(list).noBackupForClear);
    // The question names the moment of the backup that clearing depends on.
    if (!moment || !m_dialogs.question(ListBackups::clearQuestion(list, *moment)))
        return;
    changeList(list, u"Silme"_s, &ListBackups::clear);
}

void ArchiveActions::restoreList(ListBackups::List list)
{
    if (!m_dialogs.question(ListBackups::texts(list).restoreQuestion))
        return;
    // An empty backup is refused before anything is copied.
    if (!existingBackup(list, ListBackups::texts(list).emptyBackup))
        return;
    changeList(list, u"Geri Yükleme"_s, &ListBackups::restore);
}

QString ArchiveActions::backupFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(u"Okuvan Yedekleri"_s);
}

void ArchiveActions::backupDatabase()
{
    const QString folder = backupFolder();
    // Created before the dialog so that the proposed path lies in an existing folder.
    QDir().mkpath(folder);
    const QString target =
        m_dialogs.saveFile(u"Okuvan Veritabanı Yedekleme"_s, QString(),
                           QDir(folder).filePath(DatabaseBackups::fileName(Clock::today())));
    if (target.isEmpty())
        return;
    // When WriteTargets refuses the chosen path, its reason follows the cancelled message and
    // nothing is written.
    if (const QString refused = WriteTargets::refusal(target); !refused.isEmpty()) {
        m_dialogs.information(backupCancelled() + u"\n\n"_s + refused);
        return;
    }
    bool done = false;
    try {
        // The progress window is scoped to the try block, so it is gone before the closing message
        // appears.
        const auto progress = m_dialogs.progress(u"Veritabanı yedekleniyor..."_s);
        done = DatabaseCopy::write(m_library.main, m_library.databasePassword, target, progress->callback())
                   .isDone();
    } catch (const DbError&) {
        // A DbError and a copy that isn't done both end in the cancelled message; the error text
        // is not shown.
        done = false;
    }
    m_dialogs.information(done ? backupDone() : backupCancelled());
}

void ArchiveActions::restoreDatabase()
{
    DatabaseRestoreDialog choice(SafetyCopies::list(m_library.folder), backupFolder(), m_dialogs, m_window);
    if (!m_dialogs.runDialog(choice) || choice.chosenPath().isEmpty())
        return;

    // The chosen file is staged into the data folder under a progress window; an empty or failed
    // result ends the restore.
    const auto staged = guarded(m_dialogs, [&] {
        const auto progress = m_dialogs.progress(u"Seçilen kopya okunuyor..."_s);
        return DatabaseRestore::stage(m_library.folder, choice.chosenPath(), progress->callback());
    });
    if (!staged || staged->isEmpty())
        return;
    // Discard removes the staged file on every way out of this method, including after a
    // successful replace.
    struct Discard
    {
        QString path;
        ~Discard() { DatabaseRestore::discard(path); }
    } discardStaged{*staged};

    const QString libraryKey = m_library.databasePassword;
    QString copyKey = libraryKey;
    // The library's own key is tried first; the librarian is asked for the copy's key only when it
    // fails.
    if (!DatabaseRestore::opensWith(*staged, copyKey)) {
        const std::optional<QString> typed = m_dialogs.password(
            Dialogs::programCaption(), u"Seçilen kopyanın veritabanı şifresini giriniz :"_s);
        if (!typed)
            return;
        if (!DatabaseRestore::opensWith(*staged, *typed)) {
            m_dialogs.information(u"Şifre yanlış ya da seçilen dosya bir Okuvan veritabanı değil.\n"
                                  u"Geri yükleme yapılmadı."_s);
            return;
        }
        copyKey = *typed;
    }
    try {
        // check() runs once the key is known; on its DbError the message is shown and the library
        // is left as it was.
        DatabaseRestore::check(*staged, copyKey);
    } catch (const DbError& error) {
        m_dialogs.information(u"Seçilen kopya geri yüklenemez; hiçbir şey değişmedi.\n\n"_s +
                              error.message());
        return;
    }
    // The library keeps its password unless the librarian explicitly takes the copy's: a copy made
    // before a password was set must not quietly leave the library unencrypted.
    bool takeCopyKey = false;
    // Asked only when the keys differ. Example: a keyed library and an unkeyed copy give an empty
    // copyKey and the first question; answering "Hayır" keeps libraryKey as newKey.
    if (copyKey != libraryKey) {
        takeCopyKey = m_dialogs.question(
            copyKey.isEmpty()
                ? u"Seçilen kopya şifresiz. Geri yüklenen veritabanı şifresiz mi kalsın?\n\n"
                  u"Hayır: kütüphanenin şu anki şifresi korunur."_s
                : u"Seçilen kopyanın veritabanı şifresi kütüphanenin şu anki şifresinden farklı. Geri "
                  u"yüklenen veritabanı seçilen kopyanın şifresini mi kullansın?\n\n"
                  u"Hayır: kütüphanenin şu anki şifresi korunur."_s);
    }
    const QString newKey = takeCopyKey ? copyKey : libraryKey;
    if (!m_dialogs.question(
            u"Veritabanı seçilen kopyayla değiştirilecek. Şu anki veritabanı güvenlik kopyası "
            u"olarak saklanacak. Emin misiniz?"_s))
        return;
    // The safety copy follows the last yes, so it holds the library exactly as it was before the
    // replace.
    if (!writeSafetyCopy(u"Geri Yükleme"_s))
        return;
    const auto copiesNote = guarded(m_dialogs, [&] {
        return DatabaseRestore::replace(m_library.folder, m_library.credentials, m_library.main,
                                        m_library.databasePassword, *staged, copyKey, newKey);
    });
    // nullopt means guarded handled a failure: no message and no restart follow.
    if (!copiesNote)
        return;
    QString done = u"Veritabanı geri yüklendi. Program yeniden başlatılacak."_s;
    // The message says which key the library now has only when the two keys differed.
    if (copyKey != libraryKey) {
        done = takeCopyKey ? u"Veritabanı geri yüklendi; seçilen kopyanın şifresi artık kütüphanenin "
                             u"şifresidir. Program yeniden başlatılacak."_s
                           : u"Veritabanı geri yüklendi; kütüphanenin şifresi değişmedi. Program yeniden "
                             u"başlatılacak."_s;
    }
    if (!copiesNote->isEmpty())
        done += u"\n\n"_s + *copiesNote;
    m_dialogs.information(done);
    // Restart comes after the message has been shown, and only when the hook is set.
    if (m_hooks.restart)
        m_hooks.restart();
}
