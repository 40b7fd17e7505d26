#include "CommandLine.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace CommandLine {

namespace {

struct ValueOption
{
    QString name;
    QString missingValue; // what the option expects, said when its value is missing
};

const QStringList reportOptionNames = {u"class"_s, u"branch"_s,  u"period"_s,
                                       u"days"_s,  u"student"_s, u"session"_s};

const QList<ValueOption>& valueOptions()
{
    static const QList<ValueOption> all = [] {
        QList<ValueOption> options = {
            {u"data-dir"_s, u"--data-dir bir klasör adı bekler."_s},
            {u"backup"_s, u"--backup bir dosya ya da klasör adı bekler."_s},
            {u"keep"_s, u"--keep 1 ya da daha büyük bir sayı bekler."_s},
            {u"report"_s, u"--report bir rapor adı bekler."_s},
            {u"pdf"_s, u"--pdf bir dosya adı bekler."_s},
            {u"import"_s, u"--import students ya da books bekler."_s},
            {u"sheet"_s, u"--sheet bir sayfa adı bekler."_s},
        };
        for (const QString& name : reportOptionNames)
            options.append({name, u"--%1 bir değer bekler."_s.arg(name)});
        return options;
    }();
    return all;
}

QString missingValueOf(const QString& name)
{
    for (const ValueOption& option : valueOptions()) {
        if (option.name == name)
            return option.missingValue;
    }
    return {};
}

Parsed refused(const QString& problem)
{
    Parsed parsed;
    parsed.problem = problem;
    return parsed;
}

} // namespace

QString helpHint()
{
    return u"Yardım için: okuvan --help"_s;
}

Parsed parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    // "-h" and "--help" alike; Qt's own help and version texts are English, so neither is added.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringList{u"h"_s, u"help"_s}));
    parser.addOption(QCommandLineOption(u"version"_s));
    parser.addOption(QCommandLineOption(u"demo"_s));
    parser.addOption(QCommandLineOption(u"check"_s));
    parser.addOption(QCommandLineOption(u"dry-run"_s));
    for (const ValueOption& option : valueOptions())
        parser.addOption(QCommandLineOption(option.name, QString(), u"x"_s));

    if (!parser.parse(arguments)) {
        if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
            return refused(u"Bilinmeyen seçenek: %1%2"_s.arg(unknown.first().size() > 1 ? u"--"_s : u"-"_s,
                                                             unknown.first()));
        // The parser takes any next word as a value: only a value option at the end lacks one.
        for (const ValueOption& option : valueOptions()) {
            if (arguments.last() == u"--"_s + option.name || arguments.last() == u"-"_s + option.name)
                return refused(option.missingValue);
        }
        return refused(u"Komut satırı okunamadı."_s);
    }
    // "--backup --check" is a forgotten file name, not a file called "--check".
    for (const ValueOption& option : valueOptions()) {
        for (const QString& value : parser.values(option.name)) {
            if (value.startsWith(u"--"))
                return refused(option.missingValue);
        }
    }

    Parsed parsed;
    if (parser.isSet(u"help"_s)) {
        parsed.kind = Parsed::Kind::Help;
        return parsed;
    }
    if (parser.isSet(u"version"_s)) {
        parsed.kind = Parsed::Kind::Version;
        return parsed;
    }
    parsed.dataDir = parser.value(u"data-dir"_s);

    const int jobs = int(parser.isSet(u"backup"_s)) + int(parser.isSet(u"check"_s)) +
                     int(parser.isSet(u"report"_s)) + int(parser.isSet(u"import"_s));
    if (jobs > 1)
        return refused(u"Bir seferde tek iş yapılır."_s);
    if (parser.isSet(u"backup"_s)) {
        parsed.kind = Parsed::Kind::Backup;
        parsed.target = parser.value(u"backup"_s);
    } else if (parser.isSet(u"check"_s)) {
        parsed.kind = Parsed::Kind::Check;
    } else if (parser.isSet(u"report"_s)) {
        parsed.kind = Parsed::Kind::Report;
        parsed.reportName = parser.value(u"report"_s);
    } else if (parser.isSet(u"import"_s)) {
        parsed.kind = Parsed::Kind::Import;
        parsed.importList = parser.value(u"import"_s);
        if (parsed.importList != u"students" && parsed.importList != u"books")
            return refused(
                u"Bilinmeyen liste türü: %1 (students ya da books olmalıdır)."_s.arg(parsed.importList));
    }

    if (parser.isSet(u"keep"_s)) {
        if (parsed.kind != Parsed::Kind::Backup)
            return refused(u"--keep yalnızca --backup ile kullanılır."_s);
        bool ok = false;
        parsed.keep = parser.value(u"keep"_s).toInt(&ok);
        if (!ok || parsed.keep < 1)
            return refused(missingValueOf(u"keep"_s));
    }
    for (const QString& name : reportOptionNames + QStringList{u"pdf"_s}) {
        if (parser.isSet(name) && parsed.kind != Parsed::Kind::Report)
            return refused(u"--%1 yalnızca --report ile kullanılır."_s.arg(name));
    }
    if (parsed.kind == Parsed::Kind::Report) {
        parsed.target = parser.value(u"pdf"_s);
        if (parsed.target.isEmpty())
            return refused(u"--report ile --pdf DOSYA da verilmelidir."_s);
        for (const QString& name : reportOptionNames) {
            if (parser.isSet(name))
                parsed.reportOptions.insert(name, parser.value(name));
        }
    }

    for (const QString& name : {u"sheet"_s, u"dry-run"_s}) {
        if (parser.isSet(name) && parsed.kind != Parsed::Kind::Import)
            return refused(u"--%1 yalnızca --import ile kullanılır."_s.arg(name));
    }
    // "--import students FILE": the file is the one word that is no option's value.
    QStringList words = parser.positionalArguments();
    if (parsed.kind == Parsed::Kind::Import) {
        if (words.isEmpty())
            return refused(u"--import %1 ile alınacak DOSYA da verilmelidir."_s.arg(parsed.importList));
        parsed.target = words.takeFirst();
        if (parser.isSet(u"sheet"_s))
            parsed.sheet = parser.value(u"sheet"_s);
        parsed.dryRun = parser.isSet(u"dry-run"_s);
    }

    // "--demo large": the size is the one word the line may hold that is not an option's value.
    if (parser.isSet(u"demo"_s)) {
        if (parsed.isJob())
            return refused(u"--demo yalnızca pencereyle kullanılır."_s);
        parsed.demo = true;
        parsed.demoSize = u"small"_s;
        const qsizetype at = arguments.indexOf(u"--demo"_s);
        if (!words.isEmpty() && at >= 0 && at + 1 < arguments.size() &&
            arguments.at(at + 1) == words.first()) {
            parsed.demoSize = words.first();
            if (parsed.demoSize != u"small" && parsed.demoSize != u"large")
                return refused(u"--demo için boyut small ya da large olmalıdır."_s);
        } else if (!words.isEmpty()) {
            return refused(u"Bilinmeyen seçenek: %1"_s.arg(words.first()));
        }
        if (words.size() > 1)
            return refused(u"Bilinmeyen seçenek: %1"_s.arg(words.at(1)));
    } else if (!words.isEmpty()) {
        return refused(u"Bilinmeyen seçenek: %1"_s.arg(words.first()));
    }
    return parsed;
}

} // namespace CommandLine
