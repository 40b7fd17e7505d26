/*
 * Builds a demonstration library from one fixed-seed random generator, so each size always gives
 * the same rows. fill() first draws the students and books in memory. It then writes open loans,
 * books, loan history and archive rows through prepared statements inside one transaction that
 * commits only at the end. Books are written after the open loans because each book's shelf count
 * is its copies minus the loans drawn for it. fillFolder() opens the database with the credential
 * store's password, and create() makes the files first; both end in fill().
 */
#include "DemoLibrary.h"

#include "Clock.h"
#include "CredentialStore.h"
#include "Database.h"
#include "DbError.h"
#include "LibraryFiles.h"
#include "Moment.h"
#include "Transaction.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

namespace DemoLibrary {

namespace {
QStringList list(const char* text)
{
    // Splits on commas without trimming, so an entry must not contain a comma or blanks around
    // one.
    return QString::fromUtf8(text).split(u',');
}

const QStringList& girlNames()
{
    static const QStringList names =
        list("Zeynep,Elif,Defne,Eylül,Azra,Ecrin,Nehir,Asya,Duru,Meryem,Ada,Ela,İpek,Buse,Ceren,Damla,Esra,"
             "Gizem,Hira,Irmak,Kübra,Melis,Nisa,Öykü,Selin,Sude,Şevval,Tuana,Yağmur,Zehra,Ayşe,Fatma,Büşra,"
             "İlayda");
    return names;
}

const QStringList& boyNames()
{
    static const QStringList names = list(
        "Yusuf,Eymen,Ömer,Mustafa,Alparslan,Mehmet,Ali,Ahmet,Emir,Kerem,Aras,Çınar,Deniz,Efe,Furkan,Göktuğ,"
        "Hamza,İbrahim,Kaan,Mert,Onur,Poyraz,Selim,Talha,Umut,Yiğit,Burak,Can,Doruk,Egemen,Oğuz,Işık,İsmail");
    return names;
}

const QStringList& surnames()
{
    static const QStringList names = list(
        "Yılmaz,Kaya,Demir,Şahin,Çelik,Yıldız,Yıldırım,Öztürk,Aydın,Özdemir,Arslan,Doğan,Kılıç,Aslan,Çetin,"
        "Kara,Koç,Kurt,Özkan,Şimşek,Polat,Korkmaz,Karataş,Erdoğan,Güneş,Aksoy,Uçar,Işık,İnce,Ünal,Bulut,"
        "Türk,Keskin,Tekin,Bozkurt,Sarı,Güler,Ateş,Akın,Kurtuluş,O'Neill,Çakır,Ekinci,Altun,Başaran");
    return names;
}

const QStringList& titleWords()
{
    static const QStringList words = list(
        "Küçük,Kayıp,Gizli,Mavi,Kırmızı,Sessiz,Uzak,Büyülü,Yaşlı,Cesur,Son,İlk,Altın,Beyaz,Karanlık,Neşeli");
    return words;
}

const QStringList& titleNouns()
{
    static const QStringList words = list(
        "Prens,Orman,Deniz,Ada,Şato,Yolculuk,Ağaç,Kuş,Fener,Bahçe,Define,Dağ,Köprü,Kitapçı,Kedi,Zaman,Sokak,"
        "Ülke,Gemi,Yıldız,Rüya,Köy,Şehir,Çocuk,Masal,Harita,Anahtar,Saat,Kale,Nehir");
    return words;
}

struct Classic
{
    QString title;
    QString author;
};

// Books every school library holds, each with its real author: the demo is shown to people who
// know them.
const QList<Classic>& classics()
{
    static const QList<Classic> books = {
        {u"Küçük Prens"_s, u"Antoine de Saint-Exupéry"_s},
        {u"Şeker Portakalı"_s, u"José Mauro de Vasconcelos"_s},
        {u"Çalıkuşu"_s, u"Reşat Nuri Güntekin"_s},
        {u"Sefiller"_s, u"Victor Hugo"_s},
        {u"Pal Sokağı Çocukları"_s, u"Ferenc Molnár"_s},
        {u"Define Adası"_s, u"Robert Louis Stevenson"_s},
        {u"Robinson Crusoe"_s, u"Daniel Defoe"_s},
        {u"Martı"_s, u"Richard Bach"_s},
        {u"Kaşağı"_s, u"Ömer Seyfettin"_s},
        {u"Dede Korkut Hikâyeleri"_s, u"Anonim"_s},
        {u"Nasreddin Hoca Fıkraları"_s, u"Anonim"_s},
        {u"Heidi"_s, u"Johanna Spyri"_s},
        {u"Pinokyo"_s, u"Carlo Collodi"_s},
        {u"Alice Harikalar Diyarında"_s, u"Lewis Carroll"_s},
        {u"Oliver Twist"_s, u"Charles Dickens"_s},
        {u"Tom Sawyer'ın Maceraları"_s, u"Mark Twain"_s},
        {u"Seksen Günde Devri Alem"_s, u"Jules Verne"_s},
        {u"Kuyucaklı Yusuf"_s, u"Sabahattin Ali"_s},
        {u"Beyaz Diş"_s, u"Jack London"_s},
        {u"Momo"_s, u"Michael Ende"_s},
        {u"Yaban"_s, u"Yakup Kadri Karaosmanoğlu"_s},
        {u"İnce Memed"_s, u"Yaşar Kemal"_s},
        {u"Zübük"_s, u"Aziz Nesin"_s},
        {u"Hababam Sınıfı"_s, u"Rıfat Ilgaz"_s},
    };
    return books;
}

bool isClassicTitle(const QString& title)
{
    return std::any_of(classics().begin(), classics().end(),
                       [&title](const Classic& classic) { return classic.title == title; });
}

// The made-up titles get made-up authors: a real writer's name would claim a book never written.
const QStringList& authors()
{
    static const QStringList names =
        list("Nesrin Aktepe,Orhan Kaleli,Selma Güzeltaş,Kemal Yücedağ,Filiz Özbayrak,Hakan Sarıgöl,"
             "Leyla Tunçer,Mert Akbulak,Zehra Ilgın,Cem Ertuğrul,Deniz Karaçam,Suna Yeşilırmak,Tolga Erkmen,"
             "Gül Sevinçli,Baran Ulutaş,Melis Kocatepe,Erdem Yalçınkaya,Pınar Uysalel,Anna Berglund,"
             "Lucas Ferrand");
    return names;
}

const QStringList& publishers()
{
    static const QStringList names = list("Can Çocuk,Tudem,Günışığı,Yapı Kredi,İş Bankası Kültür,Bilgi,Altın "
                                          "Kitaplar,Kırmızı Kedi,Eksik Parça");
    return names;
}

struct Student
{
    qint64 number;
    QString name;
    QString surname;
    int grade;
    QString branch;
};

struct Book
{
    QString number;
    QString title;
    QString author; // empty: a made-up author is drawn
};

class Generator
{
public:
    explicit Generator(quint32 seed) : m_random(seed) {}
    // Uniform over 0 to n − 1, so n must be at least 1. Every draw advances the one generator, so
    // adding or reordering a draw changes every row after it.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    const QString& pick(const QStringList& items) { return items.at(below(int(items.size()))); }

private:
    std::mt19937 m_random;
};

QByteArray drawPhoto(Generator& random)
{
    // A plain, friendly silhouette: scaled as the program stores photos (within 300 × 360).
    QImage image(300, 360, QImage::Format_RGB32);
    // Light background with a random hue; the figure gets a second random hue, darker and more
    // saturated.
    image.fill(QColor::fromHsv(random.below(360), 60, 235));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(random.below(360), 120, 120));
    painter.drawEllipse(QPointF(150, 140), 70, 80);
    // The body runs from y 240 to 400, past the 360-pixel height, so the image edge cuts it off
    // and only the shoulders show.
    painter.drawRoundedRect(QRectF(50, 240, 200, 160), 80, 80);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The JPEG bytes, at quality 80, are what the photo column stores.
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

QString momentDaysAgo(const QDateTime& now, int days, Generator& random)
{
    // Goes back the given days and then up to eight hours more, so loans on the same day differ in
    // their time.
    const QDateTime moment = now.addDays(-days).addSecs(-random.below(8 * 3600));
    return Moment::toStorage(moment);
}
} // namespace

Counts counts(Size size)
{
    // Values in struct order: students, books, open loans, history, archive, photos.
    if (size == Size::Small)
        return {400, 2500, 300, 1500, 3000, 20};
    return {10000, 100000, 3000, 30000, 200000, 1000};
}

void fill(Database& db, Size size)
{
    const Counts c = counts(size);
    // Fixed seed: the same size gives the same library on every run.
    Generator random(20261212);
    const QDateTime now = Clock::now();
    const QStringList branches = list("A,B,C,D");

    Transaction transaction(db);

    // Students: classes 5 to 8, branches A to D, numbers unique and not in class order.
    std::vector<Student> students;
    students.reserve(size_t(c.students));
    Statement addStudent = db.prepare(QStringLiteral("INSERT INTO OGRNCLR VALUES (?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < c.students; ++i) {
        Student s;
        // Each student draws one of three numbers in its own band, so numbers never collide. For
        // example, i = 0 gives 100 to 102 and i = 1 gives 103 to 105.
        s.number = 100 + qint64(i) * 3 + random.below(3);
        s.name = random.below(2) ? random.pick(girlNames()) : random.pick(boyNames());
        s.surname = random.pick(surnames());
        // Splits the students into four equal runs. With 400 students, i 0 to 99 are class 5, and
        // i = 399 gives 5 + 1596 / 400 = 8.
        s.grade = 5 + (i * 4) / c.students;
        s.branch = branches.at(random.below(4));
        // Reset before binding, so the one prepared statement serves every row.
        addStudent.reset();
        addStudent.bind(1, s.number).bind(2, s.name).bind(3, s.surname).bind(4, s.grade).bind(5, s.branch);
        // Every (students / photos)-th student gets a photo. For the small library that is 400 /
        // 20 = 20, so i = 0, 20, 40 and so on, giving 20 photos.
        if (i % (c.students / c.photos) == 0)
            addStudent.bindBlob(6, drawPhoto(random));
        else
            addStudent.bindNull(6);
        addStudent.exec();
        students.push_back(std::move(s));
    }

    // Books: numbered from 1 as text; one number in forty is shared by a second title.
    std::vector<Book> books;
    books.reserve(size_t(c.books));
    std::vector<int> copies;
    int number = 0;
    for (int i = 0; i < c.books; ++i) {
        // At i = 40 the number stays 40, so books 39 and 40 share it and book 41 gets 41. Each
        // later multiple of forty does the same.
        const bool shareNumber = i > 0 && i % 40 == 0;
        if (!shareNumber)
            ++number;
        // The first books are the classics in list order, with their authors kept.
        if (i < classics().size()) {
            books.push_back({QString::number(number), classics().at(i).title, classics().at(i).author});
        } else {
            const QString& word = random.pick(titleWords());
            QString noun = random.pick(titleNouns());
            // A made-up title never reads as a classic under a stranger's name.
            if (isClassicTitle(word + u' ' + noun))
                noun = titleNouns().at((titleNouns().indexOf(noun) + 1) % titleNouns().size());
            // The appended index makes every made-up title distinct; its empty author is drawn
            // when the book is written.
            books.push_back({QString::number(number), word + u' ' + noun + QStringLiteral(" %1").arg(i), {}});
        }
        copies.push_back(1 + random.below(3));
    }

    // Open loans lower the shelf count of their book.
    std::vector<int> onLoan(books.size(), 0);
    Statement addOpenLoan =
        db.prepare(QStringLiteral("INSERT INTO ODNCVERLNGEC (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, "
                                  "KTPAD, ALTRH) VALUES (?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < c.openLoans; ++i) {
        const Student& s = students.at(size_t(random.below(c.students)));
        const size_t b = size_t(random.below(c.books));
        // Counts the loans of each book for its shelf count.
        ++onLoan[b];
        addOpenLoan.reset();
        addOpenLoan.bind(1, s.number).bind(2, s.name).bind(3, s.surname).bind(4, s.grade).bind(5, s.branch);
        addOpenLoan.bind(6, books[b].number)
            .bind(7, books[b].title)
            .bind(8, momentDaysAgo(now, 1 + random.below(60), random));
        addOpenLoan.exec();
    }

    Statement addBook = db.prepare(QStringLiteral(
        "INSERT INTO KTAPLAR (NUMARASI, KTPADI, ADET, YAYINEV, YAZAR, RAFADET) VALUES (?, ?, ?, ?, ?, ?)"));
    for (size_t b = 0; b < books.size(); ++b) {
        addBook.reset();
        addBook.bind(1, books[b].number).bind(2, books[b].title).bind(3, copies[b]);
        const QString& publisher = random.pick(publishers());
        // The author is drawn even for a classic, so every book takes the same number of draws.
        const QString& drawnAuthor = random.pick(authors());
        addBook.bind(4, publisher).bind(5, books[b].author.isEmpty() ? drawnAuthor : books[b].author);
        // Copies minus open loans; 2 copies with 3 loans drawn gives −1.
        addBook.bind(6, copies[b] - onLoan[b]);
        addBook.exec();
    }

    Statement addHistory = db.prepare(QStringLiteral(
        "INSERT INTO ODNCVERLN (OGRNMR, OGRAD, OGRSYD, OGRSNF, OGRSB, KTPNMR, KTPAD, ALTRH, VERTRH) "
        "VALUES (?,?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < c.history; ++i) {
        const Student& s = students.at(size_t(random.below(c.students)));
        const Book& book = books.at(size_t(random.below(c.books)));
        // Lent 15 to 104 days ago and returned 3 to 14 days later, plus under an hour. Even the
        // latest return (lent 15 days ago, kept 14) falls about a day before now, so every history
        // row lies in the past.
        const int lentDaysAgo = 15 + random.below(90);
        const QDateTime lent = now.addDays(-lentDaysAgo).addSecs(-random.below(8 * 3600));
        const QDateTime returned = lent.addDays(3 + random.below(12)).addSecs(random.below(3600));
        addHistory.reset();
        addHistory.bind(1, s.number).bind(2, s.name).bind(3, s.surname).bind(4, s.grade).bind(5, s.branch);
        addHistory.bind(6, book.number).bind(7, book.title);
        addHistory.bind(8, Moment::toStorage(lent)).bind(9, Moment::toStorage(returned));
        addHistory.exec();
    }

    // Archive: earlier periods, students one class lower per year back.
    const int periods = size == Size::Small ? 1 : 5;
    Statement addArchive = db.prepare(QStringLiteral("INSERT INTO YEDEKYIL VALUES (?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < c.archive; ++i) {
        // Cycles through 1, 2, … up to periods, so the large archive spreads evenly over five
        // years back.
        const int yearsBack = 1 + (i % periods);
        const Student& s = students.at(size_t(random.below(c.students)));
        const Book& book = books.at(size_t(random.below(c.books)));
        const int startYear = 2026 - yearsBack;
        addArchive.reset();
        addArchive.bind(1, s.number)
            .bind(2, s.name)
            .bind(3, s.surname)
            .bind(4, std::max(5, s.grade - yearsBack));
        addArchive.bind(5, s.branch).bind(6, book.number).bind(7, book.title);
        // A label of two consecutive years, the first counted back from a fixed year.
        addArchive.bind(8, QStringLiteral("%1-%2").arg(startYear).arg(startYear + 1));
        addArchive.exec();
    }

    // Nothing is committed until every table is written.
    transaction.commit();
}

void fillFolder(const DataFolder& folder, Size size)
{
    CredentialStore store = CredentialStore::open(folder.credentialStorePath());
    const auto password = store.databasePassword();
    // A store whose entry cannot be decoded stops here, before any database is opened.
    if (!password)
        throw DbError::program(QStringLiteral("Şifre deposundaki kayıt çözülemedi."));
    Database main = Database::open(folder.mainDatabasePath(), *password);
    fill(main, size);
}

void create(const DataFolder& folder, Size size, const QString& databasePassword)
{
    // The folder must exist before the files are created, and the files must exist before
    // fillFolder opens them.
    folder.ensureExists();
    LibraryFiles::create(folder, databasePassword);
    fillFolder(folder, size);
}

} // namespace DemoLibrary
