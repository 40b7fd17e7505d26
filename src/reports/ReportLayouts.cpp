#include "ReportLayout.h"

#include <utility>

namespace ReportLayouts {

namespace {
ReportColumn left(const char* caption, double width, const char* cell)
{
    return {QString::fromUtf8(caption), width, false, false, QString::fromUtf8(cell)};
}

ReportColumn centred(const char* caption, double width, const char* cell)
{
    return {QString::fromUtf8(caption), width, true, true, QString::fromUtf8(cell)};
}

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// A list across the page, 10 mm from its left edge, with dotted rules between the rows.
ReportLayout fullWidth(const char* name, const char* title)
{
    ReportLayout layout;
    layout.name = utf8(name);
    layout.leftMargin = 10;
    layout.listWidth = 190;
    layout.title = utf8(title);
    layout.dottedRowRules = true;
    return layout;
}

// One row per student with the number of books read.
ReportLayout familyA(const char* name, const char* title, double listWidth)
{
    ReportLayout layout;
    layout.name = utf8(name);
    layout.leftMargin = 20;
    layout.listWidth = listWidth;
    layout.title = utf8(title);
    const bool wide = listWidth > 150;
    layout.columns = {centred("Sıra", wide ? 15 : 12, "{#}"), left("Num", wide ? 25 : 18, "{OGRNMR}"),
                      centred("Sınıfı", wide ? 25 : 20, "{OGRSNF} / {OGRSB}"),
                      left("Adı Soyadı", wide ? 80 : 55, "{OGRAD} {OGRSYD}"),
                      centred("Kitap Sayısı", wide ? 30 : 25, "{Sayi}")};
    return layout;
}

ReportLayout branchGroups(ReportLayout layout)
{
    layout.headingPlace = HeadingPlace::GroupHeader;
    layout.groupKey = QStringLiteral("OGRSB");
    layout.groupCaption = utf8("{OGRSNF} / {OGRSB} Sınıfı");
    layout.keepGroupTogether = true;
    return layout;
}

ReportLayout withSummary(ReportLayout layout)
{
    layout.summary = utf8("Toplam: {sum:Sayi} Adet kitap okunmuştur.");
    return layout;
}

// Detailed lists: one group per student, the student box and the headings in its header.
ReportLayout familyB(const char* name, const char* title, bool withDates)
{
    ReportLayout layout;
    layout.name = utf8(name);
    layout.leftMargin = 10;
    layout.listWidth = 180;
    layout.title = utf8(title);
    layout.headingPlace = HeadingPlace::GroupHeader;
    layout.groupKey = QStringLiteral("OGRNMR");
    layout.groupStudentBox = true;
    layout.numbering = Numbering::PerGroup;
    if (withDates) {
        layout.columns = {centred("Sıra", 12, "{#}"), left("Kitap No", 20, "{KTPNMR}"),
                          left("Kitap Adı", 74, "{KTPAD}"), centred("Alış Tarihi", 37, "{ALTRH|moment}"),
                          centred("İade Tarihi", 37, "{VERTRH|moment}")};
    } else {
        layout.columns = {centred("Sıra", 12, "{#}"), left("Kitap No", 25, "{KTPNMR}"),
                          left("Kitap Adı", 143, "{KTPAD}")};
    }
    return layout;
}

QList<ReportLayout> makeAll()
{
    QList<ReportLayout> layouts;

    layouts << branchGroups(familyA("snflist", "{OGRSNF}. Sınıflar Okuma Listesi", 130));
    layouts << familyA("subelist", "{OGRSNF} / {OGRSB} Sınıfı Okuma Listesi", 130);
    layouts << familyA("tumogrlist", "Tüm Öğrenciler Kitap Okuma Listesi", 130);
    layouts << familyA("tumogrsaylist", "Kitap Okuma Sayısına Göre Öğrenci Listesi", 130);
    {
        ReportLayout layout =
            branchGroups(familyA("Arsivsinifliste", "{DONEM} Dönem {OGRSNF}. Sınıflar Okuma Listesi", 130));
        layout.groupFooter = utf8("Toplam: {sum:Sayi} Adet kitap okunmuştur.");
        layout.summary = utf8(" {OGRSNF}. SınıflarToplam {sum:Sayi} Adet kitap okumuştur.");
        layouts << layout;
    }
    layouts << withSummary(
        familyA("Arsivsubeliste", "{DONEM} Dönemi {OGRSNF} / {OGRSB} Sınıfı Okuma Listesi", 130));
    layouts << withSummary(familyA("Arsivtumogr", "{DONEM} Dönem Tüm Öğrenciler Kitap Okuma Listesi", 175));
    layouts << withSummary(familyA("Arsivokumasay", "{DONEM} Dönem Tüm Öğrenciler Kitap Okuma Listesi", 175));

    layouts << familyB("snfayrlist", "{OGRSNF}. Sınıflar Ayrıntılı Kitap Okuma Listesi", true);
    layouts << familyB("subeayrlist", "{OGRSNF} / {OGRSB} Sınıfı Ayrıntılı Kitap Okuma Listesi", true);
    layouts << familyB("tumograyrlist", "Tüm Öğrenciler Ayrıntılı Kitap Okuma Listesi", true);
    layouts << familyB("Arsivayrntsnflst", "{DONEM} Dönem {OGRSNF}. Sınıflar Ayrıntılı Kitap Okuma Listesi",
                       false);
    layouts << familyB("Arsivayrntsb",
                       "{DONEM} Dönem {OGRSNF} / {OGRSB} Sınıfı Ayrıntılı Kitap Okuma Listesi", false);
    layouts << familyB("Arsivtumograyrnt", "{DONEM} Dönem Tüm Öğrenciler Ayrıntılı Kitap Okuma Listesi",
                       false);

    {
        ReportLayout layout;
        layout.name = QStringLiteral("ogrlist");
        layout.leftMargin = 10;
        layout.listWidth = 190;
        layout.titleStyle = TitleStyle::StudentTitle;
        layout.title = utf8("Kitap Okuma Listesi");
        layout.columns = {centred("Sıra", 12, "{#}"), left("Kitap No", 22, "{KTPNMR}"),
                          left("Kitap Adı", 82, "{KTPAD}"), centred("Alış Tarihi", 37, "{ALTRH|moment}"),
                          centred("İade Tarihi", 37, "{VERTRH|moment}")};
        layouts << layout;
    }
    {
        ReportLayout layout;
        layout.name = QStringLiteral("Arsivogr");
        layout.leftMargin = 20;
        layout.listWidth = 180;
        layout.titleStyle = TitleStyle::StudentFrame;
        layout.title = utf8("Numara: {OGRNMR}");
        layout.titleSecondLine = utf8("Adı Soyadı:{OGRAD} {OGRSYD}");
        layout.columns = {centred("Sıra", 12, "{#}"), left("Kitap No", 25, "{KTPNMR}"),
                          left("Kitap Adı", 143, "{KTPAD}")};
        layouts << layout;
    }
    {
        ReportLayout layout;
        layout.name = QStringLiteral("iadedilmeyen");
        layout.leftMargin = 10;
        layout.listWidth = 190;
        layout.titleStyle = TitleStyle::DateOnTitleLine;
        layout.title = utf8("İade Edilmeyen Kitaplar");
        layout.columns = {left("Sıra", 12, "{#}"),
                          left("Num", 16, "{OGRNMR}"),
                          left("", 44, "{OGRAD} {OGRSYD}"),
                          centred("Sınıfı", 18, "{OGRSNF} / {OGRSB}"),
                          left("Kitap Adı", 54, "{KTPAD}"),
                          centred("Veriliş Tarihi", 28, "{ALTRH|date}"),
                          centred("Gecikme", 18, "{GECIKME}")};
        layout.thinHeadingRule = true;
        layout.dottedRowRules = true;
        layouts << layout;
    }
    {
        // One notice per student for the class teacher, a class and branch to a page of its own.
        ReportLayout layout;
        layout.name = QStringLiteral("gecikmebildirim");
        layout.leftMargin = 10;
        layout.listWidth = 190;
        layout.title = utf8("Gecikme Bildirimleri");
        layout.headingPlace = HeadingPlace::GroupHeader;
        layout.groupKey = QStringLiteral("OGRNMR");
        layout.numbering = Numbering::PerGroup;
        layout.columns = {centred("Sıra", 12, "{#}"), left("Kitap No", 25, "{KTPNMR}"),
                          left("Kitap Adı", 95, "{KTPAD}"), centred("Veriliş Tarihi", 30, "{ALTRH|date}"),
                          centred("Gecikme (Gün)", 28, "{GECIKME}")};
        layout.dottedRowRules = true;
        layout.noticeSheet = true;
        layout.notices.newPageKey = utf8("{OGRSNF}/{OGRSB}");
        layout.notices.heading = utf8("{OKUL}");
        layout.notices.subject = utf8("Kitap İade Gecikme Bildirimi");
        layout.notices.address = utf8("Sayın {OGRSNF} / {OGRSB} Sınıf Öğretmeni,");
        layout.notices.body = {
            utf8("Aşağıda bilgileri yazılı öğrencinizin kütüphaneden aldığı kitapların iade süresi "
                 "geçmiştir."),
            utf8("Kitapların en kısa sürede kütüphaneye getirilmesi için gereğini rica ederiz.")};
        layout.notices.signatureCaption = utf8("Sınıf Öğretmeni (İmza)");
        layouts << layout;
    }
    {
        ReportLayout layout;
        layout.name = QStringLiteral("ktplist");
        layout.leftMargin = 10;
        layout.listWidth = 189;
        layout.title = utf8("Kitap Listesi");
        layout.columns = {centred("Sıra", 14, "{#}"),        left("Num", 16, "{NUMARASI}"),
                          left("Kitap Adı", 75, "{KTPADI}"), centred("Yazarı", 50, "{YAZAR}"),
                          centred("Sayısı", 17, "{ADET}"),   centred("Raf", 17, "{RAFADET}")};
        layout.shadeEvenRows = true;
        layouts << layout;
    }
    {
        ReportLayout layout;
        layout.name = QStringLiteral("ogrencilist");
        layout.leftMargin = 20;
        layout.listWidth = 130;
        layout.title = utf8("Öğrenci Listesi");
        layout.columns = {centred("Sıra", 12, "{#}"), left("Numara", 20, "{NUMARA}"),
                          centred("Sınıfı", 20, "{SINIF} / {SUBE}"), left("Adı Soyadı", 78, "{AD} {SOYAD}")};
        layouts << layout;
    }
    // The most-read books: rank (equal counts share one), number, title and times read.
    for (const auto& [name, title] :
         {std::pair{"encokokunan", "En Çok Okunan Kitaplar"},
          std::pair{"Arsivencokokunan", "{DONEM} Dönem En Çok Okunan Kitaplar"}}) {
        ReportLayout layout;
        layout.name = utf8(name);
        layout.leftMargin = 20;
        layout.listWidth = 170;
        layout.title = utf8(title);
        layout.columns = {centred("Sıra", 14, "{SIRA}"), left("Kitap No", 25, "{KTPNMR}"),
                          left("Kitap Adı", 101, "{KTPAD}"), centred("Okunma Sayısı", 30, "{Sayi}")};
        layouts << layout;
    }
    {
        // A stocktake's results: one group per section (missing, surplus, unknown numbers, lent),
        // the totals and what the session was under the rows. A section fills the columns it
        // needs; the others stay blank in it.
        ReportLayout layout = fullWidth("sayim", "Kitap Sayımı Sonuçları");
        layout.headingPlace = HeadingPlace::GroupHeader;
        layout.groupKey = QStringLiteral("BOLUM");
        layout.groupCaption = QStringLiteral("{BOLUMADI}");
        layout.numbering = Numbering::PerGroup;
        layout.columns = {centred("Sıra", 11, "{#}"),          left("Numarası", 24, "{NUMARASI}"),
                          left("Kitap Adı", 56, "{KTPADI}"),   centred("Beklenen", 18, "{BEKLENEN}"),
                          centred("Sayılan", 16, "{SAYILAN}"), centred("Fark", 11, "{FARK}"),
                          left("Kimde", 34, "{KIMDE}"),        centred("Alış", 20, "{ALTRH|date}")};
        layout.summary = utf8("Sayım: {SAYIMADI} ({BASTRH|moment}), kapsam: {KAPSAM}\n"
                              "Beklenen: {TBEKLENEN} nüsha, sayılan: {TSAYILAN} nüsha, eksik: {TEKSIK} "
                              "nüsha ({TEKSIKKITAP} kitap), fazla: {TFAZLA} nüsha\n"
                              "Kütüphanede olmayan numara: {TBILINMEYEN} okuma, kapsam dışı: "
                              "{TKAPSAMDISI} okuma, ödünçte: {TODUNC} nüsha");
        layouts << layout;
    }
    {
        // What applying a stocktake wrote off, kept with the session.
        ReportLayout layout = fullWidth("sayimdusum", "Sayımda Düşülen Kitaplar");
        layout.columns = {centred("Sıra", 12, "{#}"), left("Numarası", 26, "{NUMARASI}"),
                          left("Kitap Adı", 100, "{KTPADI}"), centred("Önceki Sayısı", 28, "{ESKIADET}"),
                          centred("Düşülen", 24, "{DUSULEN}")};
        layout.summary = utf8("Sayım: {SAYIMADI}, düşüldüğü an: {TRH|moment}\n"
                              "Toplam: {sum:DUSULEN} nüsha düşüldü.");
        layouts << layout;
    }
    for (const char* name : {"Barkodyaz", "Barkodsrlyaz"}) {
        ReportLayout layout;
        layout.name = utf8(name);
        layout.labelSheet = true;
        layout.leftMargin = 5;
        layout.listWidth = 200;
        layout.columns = {left("Barkod", 40, "{Barkod}")};
        layouts << layout;
    }
    return layouts;
}
} // namespace

const QList<ReportLayout>& all()
{
    static const QList<ReportLayout> layouts = makeAll();
    return layouts;
}

const ReportLayout* find(const QString& name)
{
    for (const ReportLayout& layout : all()) {
        if (layout.name == name)
            return &layout;
    }
    return nullptr;
}

} // namespace ReportLayouts
