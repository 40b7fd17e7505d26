#include "StudentsPanel.h"

#include "AdminGate.h"
#include "Dialogs.h"
#include "ErrorBoundary.h"
#include "FramePictures.h"
#include "ReadableField.h"
#include "RecordPanelKit.h"
#include "StudentLoansList.h"
#include "TypedInput.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr int fieldX = 95;
constexpr int fieldWidth = 190;
constexpr int fieldHeight = 24;
constexpr int firstFieldY = 28;
constexpr int fieldStep = 32;
constexpr int narrowValueWidth = 118;

struct FieldPlace
{
    int x;
    int y;
    int labelWidth;
    int width;
};

// Five labelled fields in the order number, class, branch, first name, surname.
QList<QLineEdit*> addFields(QWidget* parent, const QString& prefix, const std::array<FieldPlace, 5>& places)
{
    const QStringList captions = {u"Numarası"_s, u"Sınıfı"_s, u"Şube"_s, u"Adı"_s, u"Soyadı"_s};
    const QStringList names = {u"Number"_s, u"Grade"_s, u"Branch"_s, u"Name"_s, u"Surname"_s};
    QList<QLineEdit*> edits;
    for (int i = 0; i < captions.size(); ++i) {
        const FieldPlace& place = places.at(size_t(i));
        edits << makeLabelledField(parent, captions.at(i), prefix + names.at(i) + u"Edit"_s, place.x, place.y,
                                   place.labelWidth, place.width);
        dropLeadingBlanksWhileTyping(edits.last());
    }
    return edits;
}

// The add form: one field under the other.
constexpr std::array<FieldPlace, 5> columnPlaces()
{
    std::array<FieldPlace, 5> places{};
    for (int i = 0; i < 5; ++i)
        places.at(size_t(i)) = {20, firstFieldY + i * fieldStep, fieldX - 20, fieldWidth};
    return places;
}

// The card: number, class and branch on one line, so that the student's loans fit beside
// the photo under the names.
constexpr std::array<FieldPlace, 5> cardPlaces{{{20, 24, fieldX - 20, 90},
                                                {195, 24, 45, 40},
                                                {290, 24, 40, 30},
                                                {20, 54, fieldX - 20, 265},
                                                {20, 84, fieldX - 20, 265}}};

QLabel* photoFrame(QWidget* parent, const QString& objectName, int x, int y)
{
    auto* frame = new QLabel(parent);
    frame->setObjectName(objectName);
    frame->setGeometry(x, y, 100, 120);
    frame->setFrameShape(QFrame::Box);
    frame->setAlignment(Qt::AlignCenter);
    return frame;
}

void showPicture(QLabel* frame, const QByteArray& bytes)
{
    QPixmap picture;
    if (bytes.isEmpty() || !picture.loadFromData(bytes)) {
        frame->clear();
        return;
    }
    const QSize room = frame->contentsRect().size() - QSize(4, 4);
    frame->setPixmap(picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

StudentsPanel::StudentsPanel(Database& db, Dialogs& dialogs, AdminGate& gate, QWidget* parent)
    : RecordPanel(u"Öğrenci İşleri"_s, gate, parent), m_dialogs(dialogs), m_students(db), m_studentLoans(db)
{
    setObjectName(u"studentsPanel"_s);
    buildBrowseView();
    buildAddForm();
    buildLargeButtons();
    buildSearchBox();

    guardedStep([this] { reopenList(); });
    applyState();
}

void StudentsPanel::buildBrowseView()
{
    m_browseGroup = new QGroupBox(u"    Öğrencinin     "_s, this);
    m_browseGroup->setObjectName(u"browseGroupBox"_s);
    m_browseGroup->setGeometry(10, 38, 510, 264);

    const QList<QLineEdit*> edits = addFields(m_browseGroup, u"student"_s, cardPlaces);
    m_numberEdit = edits.at(0);
    m_gradeEdit = edits.at(1);
    m_branchEdit = edits.at(2);
    m_nameEdit = edits.at(3);
    m_surnameEdit = edits.at(4);
    for (QLineEdit* edit : edits) {
        keepReadableWhenDisabled(edit);
        connect(edit, &QLineEdit::textEdited, this, [this] {
            m_updateEdited = true;
            applyState();
        });
    }

    m_loansList = new StudentLoansList(m_browseGroup);
    m_loansList->setGeometry(20, 116, 320, 84);
    m_readingFiguresLabel = new QLabel(m_browseGroup);
    m_readingFiguresLabel->setObjectName(u"readingFiguresLabel"_s);
    m_readingFiguresLabel->setGeometry(20, 202, 320, 20);

    m_photoLabel = photoFrame(m_browseGroup, u"studentPhotoLabel"_s, 370, 24);
    // During an update the photo can also be copied and pasted through the clipboard.
    m_photoLabel->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_copyPhotoAction = new QAction(u"Kopyala"_s, m_photoLabel);
    m_copyPhotoAction->setObjectName(u"copyPhotoAction"_s);
    m_copyPhotoAction->setShortcut(QKeySequence::Copy);
    m_copyPhotoAction->setShortcutContext(Qt::WidgetShortcut);
    m_pastePhotoAction = new QAction(u"Yapıştır"_s, m_photoLabel);
    m_pastePhotoAction->setObjectName(u"pastePhotoAction"_s);
    m_pastePhotoAction->setShortcut(QKeySequence::Paste);
    m_pastePhotoAction->setShortcutContext(Qt::WidgetShortcut);
    m_photoLabel->addActions({m_copyPhotoAction, m_pastePhotoAction});
    connect(m_copyPhotoAction, &QAction::triggered, this, [this] { guardedStep([this] { copyPhoto(); }); });
    connect(m_pastePhotoAction, &QAction::triggered, this, [this] { guardedStep([this] { pastePhoto(); }); });

    m_replacePhotoButton = new QPushButton(u"Ekle/Değiş"_s, m_browseGroup);
    m_replacePhotoButton->setObjectName(u"replacePhotoButton"_s);
    m_replacePhotoButton->setGeometry(345, 150, 85, 26);
    connect(m_replacePhotoButton, &QPushButton::clicked, this,
            [this] { guardedStep([this] { replacePhoto(); }); });

    m_removePhotoButton = new QPushButton(u"Sil"_s, m_browseGroup);
    m_removePhotoButton->setObjectName(u"removePhotoButton"_s);
    m_removePhotoButton->setGeometry(435, 150, 60, 26);
    connect(m_removePhotoButton, &QPushButton::clicked, this,
            [this] { guardedStep([this] { removePhoto(); }); });

    m_saveUpdateButton = new QPushButton(u"Değişikliği Kaydet"_s, m_browseGroup);
    m_saveUpdateButton->setObjectName(u"saveUpdateButton"_s);
    m_saveUpdateButton->setGeometry(fieldX + 110, 228, 150, 28);
    connect(m_saveUpdateButton, &QPushButton::clicked, this,
            [this] { guardedStep([this] { saveUpdate(); }); });

    m_navigator = new RecordNavigator(u"Student"_s, m_browseGroup);
    m_navigator->setObjectName(u"studentNavigatorWidget"_s);
    m_navigator->setGeometry(fieldX, 228, 4 * 40, 28);
    connect(m_navigator, &RecordNavigator::rowRequested, this, &StudentsPanel::moveTo);

    m_cancelUpdateButton = new QPushButton(u"İptal"_s, m_browseGroup);
    m_cancelUpdateButton->setObjectName(u"cancelUpdateButton"_s);
    m_cancelUpdateButton->setGeometry(fieldX, 228, 100, 28);
    connect(m_cancelUpdateButton, &QPushButton::clicked, this,
            [this] { guardedStep([this] { cancelUpdate(); }); });
}

void StudentsPanel::buildAddForm()
{
    // Laid over the upper part of the browse view; the navigator stays in sight below it.
    m_addGroup = new OverlayGroupBox(u"    Öğrenci Ekle "_s, this);
    m_addGroup->setObjectName(u"addGroupBox"_s);
    m_addGroup->setGeometry(10, 38, 510, 222);

    const QList<QLineEdit*> edits = addFields(m_addGroup, u"new"_s, columnPlaces());
    m_newNumberEdit = edits.at(0);
    m_newGradeEdit = edits.at(1);
    m_newBranchEdit = edits.at(2);
    m_newNameEdit = edits.at(3);
    m_newSurnameEdit = edits.at(4);
    for (QLineEdit* edit : edits) {
        connect(edit, &QLineEdit::textEdited, this, [this] { m_saveNewButton->setEnabled(true); });
    }

    auto* previewFrame = photoFrame(m_addGroup, u"previewFrameLabel"_s, 370, 24);
    m_previewLabel = new QLabel(previewFrame);
    m_previewLabel->setObjectName(u"photoPreviewLabel"_s);
    m_previewLabel->setGeometry(2, 2, 96, 116);
    m_previewLabel->setAlignment(Qt::AlignCenter);

    m_choosePhotoButton = new QPushButton(u"Ekle"_s, m_addGroup);
    m_choosePhotoButton->setObjectName(u"choosePhotoButton"_s);
    m_choosePhotoButton->setGeometry(360, 150, 58, 26);
    connect(m_choosePhotoButton, &QPushButton::clicked, this,
            [this] { guardedStep([this] { choosePhoto(); }); });

    m_dropPhotoButton = new QPushButton(u"Sil"_s, m_addGroup);
    m_dropPhotoButton->setObjectName(u"dropPhotoButton"_s);
    m_dropPhotoButton->setGeometry(422, 150, 58, 26);
    connect(m_dropPhotoButton, &QPushButton::clicked, this, [this] { dropChosenPhoto(); });

    m_saveNewButton = new QPushButton(u"Öğrenci Ekle"_s, m_addGroup);
    m_saveNewButton->setObjectName(u"saveNewStudentButton"_s);
    m_saveNewButton->setGeometry(fieldX, 186, 120, 28);
    connect(m_saveNewButton, &QPushButton::clicked, this,
            [this] { guardedStep([this] { saveNewStudent(); }); });

    m_cancelAddButton = new QPushButton(u"İptal"_s, m_addGroup);
    m_cancelAddButton->setObjectName(u"cancelAddButton"_s);
    m_cancelAddButton->setGeometry(fieldX + 130, 186, 90, 28);
    connect(m_cancelAddButton, &QPushButton::clicked, this, [this] { guardedStep([this] { cancelAdd(); }); });

    m_addGroup->hide();
}

void StudentsPanel::buildLargeButtons()
{
    using FramePictures::Picture;
    const auto buttons =
        makeLargeButtons(this,
                         {{{u"Öğrenci Ekle"_s, u"addStudentButton"_s, Picture::AddButton},
                           {u"Öğrenci Sil"_s, u"deleteStudentButton"_s, Picture::DeleteButton},
                           {u"Güncelle"_s, u"updateStudentButton"_s, Picture::UpdateButton},
                           {u"Öğrenci Bul"_s, u"findStudentButton"_s, Picture::FindButton}}},
                         314);
    m_addButton = buttons[0];
    m_deleteButton = buttons[1];
    m_updateButton = buttons[2];
    m_findButton = buttons[3];
    connect(m_addButton, &QToolButton::clicked, this, [this] { guardedStep([this] { startAdd(); }); });
    connect(m_deleteButton, &QToolButton::clicked, this,
            [this] { guardedStep([this] { deleteStudent(); }); });
    connect(m_updateButton, &QToolButton::clicked, this, [this] { guardedStep([this] { startUpdate(); }); });
    connect(m_findButton, &QToolButton::clicked, this, [this] { openSearch(); });
}

void StudentsPanel::buildSearchBox()
{
    // Laid over the lower part of the panel, where it covers the four large buttons.
    m_searchBox = new RecordSearchBox(u"  Öğrenci Arama  "_s, this);
    m_searchBox->setObjectName(u"searchGroupBox"_s);
    m_searchBox->setGeometry(10, 306, 510, 118);
    m_searchBox->addField(u"Numara"_s, int(Students::SearchField::Number));
    m_searchBox->addField(u"Ad"_s, int(Students::SearchField::Name));
    m_searchBox->addField(u"Soyad"_s, int(Students::SearchField::Surname));
    m_searchBox->addField(u"Ad Soyad"_s, int(Students::SearchField::NameAndSurname));
    connect(m_searchBox->chooser(), &QComboBox::currentIndexChanged, this, [this] { chooseSearchField(); });

    m_searchSecondValueEdit = new QLineEdit(m_searchBox);
    m_searchSecondValueEdit->setObjectName(u"searchSecondValueEdit"_s);
    m_searchSecondValueEdit->setGeometry(RecordSearchBox::valueX + RecordSearchBox::valueWidth - 82,
                                         RecordSearchBox::valueY, 82, 26);
    m_searchSecondValueEdit->hide();

    m_searchButton = new QPushButton(u"Bul"_s, m_searchBox);
    m_searchButton->setObjectName(u"searchButton"_s);
    m_searchButton->setGeometry(345, 28, 70, 66);
    connect(m_searchButton, &QPushButton::clicked, this, [this] { find(); });
    connect(m_searchBox->valueEdit(), &QLineEdit::returnPressed, this, [this] { find(); });
    connect(m_searchSecondValueEdit, &QLineEdit::returnPressed, this, [this] { find(); });
    connect(m_searchBox->closeButton(), &QPushButton::clicked, this, [this] { closeSearch(); });
    QWidget::setTabOrder(m_searchBox->valueEdit(), m_searchSecondValueEdit);
    QWidget::setTabOrder(m_searchSecondValueEdit, m_searchButton);

    m_searchBox->hide();
}

std::optional<qint64> StudentsPanel::currentNumber() const
{
    if (m_current < 0 || m_current >= m_list.rowCount())
        return std::nullopt;
    return Students::rowAt(m_list, m_current).number;
}

void StudentsPanel::applyState()
{
    const bool browse = m_state == State::Browse;
    const bool adding = m_state == State::Adding;
    const bool updating = m_state == State::Updating;
    const bool hasPhoto = currentNumber() && Students::rowAt(m_list, m_current).hasPhoto;

    for (QLineEdit* edit : {m_numberEdit, m_gradeEdit, m_branchEdit, m_nameEdit, m_surnameEdit})
        edit->setEnabled(updating);
    m_replacePhotoButton->setEnabled(updating);
    m_photoLabel->setFocusPolicy(updating ? Qt::ClickFocus : Qt::NoFocus);
    m_copyPhotoAction->setEnabled(updating && hasPhoto);
    m_pastePhotoAction->setEnabled(updating);
    // Only inside an update, which the lock has let start.
    m_removePhotoButton->setEnabled(updating && hasPhoto);
    m_saveUpdateButton->setVisible(updating);
    m_saveUpdateButton->setEnabled(updating && m_updateEdited);
    m_navigator->setVisible(!updating);
    m_cancelUpdateButton->setVisible(updating);

    m_addGroup->setVisible(adding);
    if (adding)
        m_addGroup->raise();
    m_dropPhotoButton->setEnabled(adding && !m_chosenPhoto.isEmpty());

    m_addButton->setEnabled(browse || adding);
    m_deleteButton->setEnabled(browse);
    m_updateButton->setEnabled(browse);
    m_findButton->setEnabled(browse);

    m_searchBox->setVisible(m_searchOpen);
    if (m_searchOpen)
        m_searchBox->raise();

    m_navigator->setPosition(m_current, m_list.rowCount());
}

void StudentsPanel::showCurrent()
{
    const std::optional<qint64> number = currentNumber();
    const Students::Row row = Students::rowAt(m_list, m_current);
    m_numberEdit->setText(number ? QString::number(row.number) : QString());
    m_gradeEdit->setText(number ? QString::number(row.grade) : QString());
    m_branchEdit->setText(row.branch);
    m_nameEdit->setText(row.name);
    m_surnameEdit->setText(row.surname);
    showPhoto();
    showLoans();
}

void StudentsPanel::showLoans()
{
    const std::optional<qint64> number = currentNumber();
    const StudentLoansSummary loans = number ? m_studentLoans.of(*number) : StudentLoansSummary{};
    m_loansList->showLoans(loans);
    m_readingFiguresLabel->setText(number ? StudentLoansList::figures(loans) : QString());
}

void StudentsPanel::showPhoto()
{
    // The list carries no photo bytes: the photo is read when its student becomes current.
    const std::optional<qint64> number = currentNumber();
    if (!number || !Students::rowAt(m_list, m_current).hasPhoto) {
        m_photoLabel->clear();
        return;
    }
    showPicture(m_photoLabel, m_students.photo(*number));
}

void StudentsPanel::moveTo(int row)
{
    if (row < 0 || row >= m_list.rowCount() || row == m_current)
        return;
    m_current = row;
    guardedStep([this] { showCurrent(); });
    applyState();
}

void StudentsPanel::rereadList()
{
    reopenList();
}

void StudentsPanel::reopenList()
{
    m_students.openList(m_list);
    m_current = m_list.rowCount() > 0 ? 0 : -1;
    showCurrent();
}

void StudentsPanel::startAdd()
{
    if (!m_gate.pass(AdminGate::Action::AddStudent))
        return;
    reopenList();
    m_state = State::Adding;
    m_searchOpen = false;
    for (QLineEdit* edit :
         {m_newNumberEdit, m_newGradeEdit, m_newBranchEdit, m_newNameEdit, m_newSurnameEdit})
        edit->clear();
    m_saveNewButton->setEnabled(false);
    applyState();
    m_newNumberEdit->setFocus();
}

QString StudentsPanel::pickPhotoFile()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << u"*."_s + QString::fromLatin1(format);
    return m_dialogs.openFile(u"Resim Seç"_s, u"Resimler (%1);;Tüm dosyalar (*)"_s.arg(patterns.join(u' ')));
}

void StudentsPanel::choosePhoto()
{
    const QString path = pickPhotoFile();
    if (path.isEmpty())
        return;
    const std::optional<QByteArray> photo = Students::loadPhoto(path);
    if (!photo) {
        m_dialogs.information(Students::unreadablePhoto());
        return;
    }
    m_chosenPhoto = *photo;
    showPicture(m_previewLabel, m_chosenPhoto);
    applyState();
}

void StudentsPanel::dropChosenPhoto()
{
    m_chosenPhoto.clear();
    m_previewLabel->clear();
    applyState();
}

void StudentsPanel::clearAddForm()
{
    for (QLineEdit* edit :
         {m_newNumberEdit, m_newGradeEdit, m_newBranchEdit, m_newNameEdit, m_newSurnameEdit})
        edit->clear();
    m_chosenPhoto.clear();
    m_previewLabel->clear();
}

void StudentsPanel::saveNewStudent()
{
    const Students::Entry entry{m_newNumberEdit->text(), m_newGradeEdit->text(), m_newBranchEdit->text(),
                                m_newNameEdit->text(), m_newSurnameEdit->text()};
    const Students::Result result = m_students.add(entry, m_chosenPhoto);
    const QList<QLineEdit*> edits = {m_newNumberEdit, m_newGradeEdit, m_newBranchEdit, m_newNameEdit,
                                     m_newSurnameEdit};
    if (!result) {
        for (QLineEdit* edit : edits)
            edit->setText(TypedInput::singleLine(edit->text()));
        showOutcome(m_dialogs, result);
        focusField(edits, result.focus());
        return;
    }
    cancelAdd(); // the form's work is done: back to browsing, as after "İptal"
    showOutcome(m_dialogs, result);
}

void StudentsPanel::cancelAdd()
{
    clearAddForm();
    m_state = State::Browse;
    guardedStep([this] { reopenList(); });
    applyState();
}

void StudentsPanel::startUpdate()
{
    // An empty list has no student to update.
    const std::optional<qint64> number = currentNumber();
    if (!number || !m_gate.pass(AdminGate::Action::UpdateStudent))
        return;
    m_numberBeforeUpdate = *number;
    m_students.openOne(m_list, m_numberBeforeUpdate);
    m_current = m_list.rowCount() > 0 ? 0 : -1;
    showCurrent();
    if (m_current < 0) { // gone meanwhile: back to the whole list
        reopenList();
        applyState();
        return;
    }
    m_state = State::Updating;
    m_searchOpen = false;
    m_updateEdited = false;
    applyState();
    m_numberEdit->setFocus();
}

void StudentsPanel::saveUpdate()
{
    const Students::Entry entry{m_numberEdit->text(), m_gradeEdit->text(), m_branchEdit->text(),
                                m_nameEdit->text(), m_surnameEdit->text()};
    const Students::Result result = m_students.update(m_numberBeforeUpdate, entry);
    if (!result) {
        showOutcome(m_dialogs, result);
        focusField({m_numberEdit, m_gradeEdit, m_branchEdit, m_nameEdit, m_surnameEdit}, result.focus());
        return;
    }
    const qint64 number = Students::readNumber(entry.number).value_or(m_numberBeforeUpdate);
    m_state = State::Browse;
    m_students.openList(m_list);
    m_current = std::max(Students::rowOfNumber(m_list, number), m_list.rowCount() > 0 ? 0 : -1);
    showCurrent();
    applyState();
    showOutcome(m_dialogs, result);
}

void StudentsPanel::cancelUpdate()
{
    m_state = State::Browse;
    m_updateEdited = false;
    m_numberBeforeUpdate = 0;
    guardedStep([this] { reopenList(); });
    applyState();
}

void StudentsPanel::replacePhoto()
{
    const QString path = pickPhotoFile();
    if (path.isEmpty())
        return;
    // Only the photo is stored; the fields being edited wait for "Değişikliği Kaydet".
    storeReplacedPhoto(m_students.replacePhoto(m_numberBeforeUpdate, path));
}

void StudentsPanel::storeReplacedPhoto(const Students::Result& result)
{
    if (!showOutcome(m_dialogs, result))
        return;
    m_students.openOne(m_list, m_numberBeforeUpdate);
    m_current = m_list.rowCount() > 0 ? 0 : -1;
    showPhoto();
    m_updateEdited = true;
    applyState();
}

void StudentsPanel::copyPhoto()
{
    QImage picture;
    if (picture.loadFromData(m_students.photo(m_numberBeforeUpdate)))
        QGuiApplication::clipboard()->setImage(picture);
}

void StudentsPanel::pastePhoto()
{
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull())
        return;
    storeReplacedPhoto(m_students.replacePhoto(m_numberBeforeUpdate, picture));
}

void StudentsPanel::removePhoto()
{
    if (!m_dialogs.question(u"Resmi silmek istiyor musunuz?"_s, u"Silme onay"_s)) {
        m_dialogs.information(u"Resim silme iptal edildi"_s);
        return;
    }
    const Students::Result result = m_students.removePhoto(m_numberBeforeUpdate);
    m_state = State::Browse;
    m_updateEdited = false;
    m_students.openList(m_list);
    m_current = std::max(Students::rowOfNumber(m_list, m_numberBeforeUpdate), m_list.rowCount() > 0 ? 0 : -1);
    m_numberBeforeUpdate = 0;
    showCurrent();
    applyState();
    showOutcome(m_dialogs, result);
}

void StudentsPanel::deleteStudent()
{
    const std::optional<qint64> number = currentNumber();
    if (!number || !m_gate.pass(AdminGate::Action::DeleteStudent))
        return;
    const Students::Row student = Students::rowAt(m_list, m_current);
    const QString question = u"Seçilen öğrenci silinecek. Emin misiniz? Bu işlem geri alınamaz."_s +
                             u"\r\n\r\nSeçilen öğrenci:  "_s + student.name + u' ' + student.surname;
    if (!m_dialogs.question(question)) {
        m_dialogs.information(u"Öğrenci silme iptal edildi"_s);
        return;
    }
    const Students::Result result = m_students.remove(*number);
    if (result)
        reopenList();
    applyState();
    showOutcome(m_dialogs, result);
}

void StudentsPanel::openSearch()
{
    m_searchOpen = true;
    m_searchBox->valueEdit()->clear();
    applyState();
    m_searchBox->chooser()->setFocus();
}

void StudentsPanel::chooseSearchField()
{
    const bool twoValues = m_searchBox->chosenKey() == int(Students::SearchField::NameAndSurname);
    QLineEdit* value = m_searchBox->valueEdit();
    value->resize(twoValues ? narrowValueWidth : RecordSearchBox::valueWidth, value->height());
    m_searchSecondValueEdit->setVisible(twoValues);
    value->clear();
    m_searchSecondValueEdit->clear();
}

void StudentsPanel::find()
{
    QLineEdit* value = m_searchBox->valueEdit();
    if (const std::optional<int> field = m_searchBox->chosenKey()) {
        const int row = Students::locate(m_list, Students::SearchField(*field), value->text(),
                                         m_searchSecondValueEdit->text());
        if (row >= 0)
            moveTo(row);
    }
    value->clear();
    m_searchSecondValueEdit->clear();
    value->setFocus();
}

void StudentsPanel::closeSearch()
{
    m_searchOpen = false;
    m_searchBox->clear();
    m_searchSecondValueEdit->clear();
    m_searchSecondValueEdit->hide();
    QLineEdit* value = m_searchBox->valueEdit();
    value->resize(RecordSearchBox::valueWidth, value->height());
    applyState();
}

void StudentsPanel::prepareOpening()
{
    closeSearch();
    m_addGroup->hide();
    m_state = State::Browse;
    guardedStep([this] { cancelUpdate(); });
}

void StudentsPanel::resetOnClose()
{
    // The add fields and a chosen photo are kept for the next add; everything else resets.
    closeSearch();
    m_state = State::Browse;
    guardedStep([this] { cancelUpdate(); });
}

void StudentsPanel::guardedStep(const std::function<void()>& operation)
{
    // The state table is applied again: the step may have stopped half-way.
    if (!guarded(m_dialogs, operation))
        applyState();
}

void StudentsPanel::focusField(const QList<QLineEdit*>& edits, Students::Field field)
{
    // The form's fields stand in the order of Students::Field, after None.
    const int index = int(field) - 1;
    if (index >= 0 && index < edits.size())
        edits.at(index)->setFocus();
}
