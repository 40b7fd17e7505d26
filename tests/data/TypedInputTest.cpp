/*
 * Tests the input readers the program applies to typed text, and the way engine failures are
 * distinguished from the program's own errors. Whole-number cases come from a data table: each row
 * gives the text, an allowed range, the expected problem and, when there is none, the value.
 * Further slots check the user-facing messages, the cleaning of single-line text, length limits
 * counted in characters, and the busy and program-error flags of DbError. Each slot calls the
 * static functions directly.
 */
#include "TypedInput.h"

#include "DbError.h"

#include <QTest>

using namespace Qt::StringLiterals;
using TypedInput::NumberProblem;

// Registering the enum lets QTest store NumberProblem in a data column and QFETCH read it back.
Q_DECLARE_METATYPE(NumberProblem)

class TypedInputTest : public QObject
{
    Q_OBJECT

private slots:
    void readsWholeNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<NumberProblem>("problem");
        QTest::addColumn<qint64>("value");
        const qint64 top = std::numeric_limits<qint64>::max();
        // Rows that give no range use 0 to the 64-bit maximum, so a leading minus counts as a
        // non-digit. Rows that give no value default to 0, which is never compared because those
        // rows expect a problem.
        const auto row = [&](const char* name, const QString& typed, NumberProblem problem, qint64 value = 0,
                             qint64 minimum = 0, qint64 maximum = std::numeric_limits<qint64>::max()) {
            QTest::newRow(name) << typed << minimum << maximum << problem << value;
        };
        row("plain", u"100"_s, NumberProblem::None, 100);
        row("leading zeros", u"0100"_s, NumberProblem::None, 100);
        row("blanks and a tab around", u" \t 42\n "_s, NumberProblem::None, 42);
        row("zero", u"0"_s, NumberProblem::None, 0);
        row("empty", QString(), NumberProblem::Empty);
        row("blanks only", u"   "_s, NumberProblem::Empty);
        row("letter", u"12a"_s, NumberProblem::NotDigits);
        row("blank inside", u"1 2"_s, NumberProblem::NotDigits);
        // A sign is not part of the accepted text: both "+5" and "-5" fail as NotDigits when the
        // minimum is 0, rather than as BelowMinimum.
        row("plus sign", u"+5"_s, NumberProblem::NotDigits);
        row("minus not allowed", u"-5"_s, NumberProblem::NotDigits);
        // Only ASCII digits are accepted; other Unicode digits fail as NotDigits even though they
        // are decimal digits.
        row("Arabic-Indic digits", u"١٢"_s, NumberProblem::NotDigits);
        row("full-width digits", u"１２"_s, NumberProblem::NotDigits);
        row("decimal point", u"1.5"_s, NumberProblem::NotDigits);
        row("18 digits", u"999999999999999999"_s, NumberProblem::None, 999999999999999999);
        row("19 digits", u"1000000000000000000"_s, NumberProblem::None, 1000000000000000000);
        // The top of qint64 is accepted, and one more is TooLarge, so the overflow check must hold
        // at exactly 9223372036854775807.
        row("64-bit top", u"9223372036854775807"_s, NumberProblem::None, top);
        row("one past the top", u"9223372036854775808"_s, NumberProblem::TooLarge);
        row("20 digits", u"10000000000000000000"_s, NumberProblem::TooLarge);
        // Leading zeros do not count toward the size limit: 25 characters still read as 42.
        row("many leading zeros", u"0000000000000000000000042"_s, NumberProblem::None, 42);
        // A minus is read only when the range allows negatives, here -10 to 10. A minus with no
        // digits after it is still NotDigits.
        row("negative allowed", u"-3"_s, NumberProblem::None, -3, -10, 10);
        row("minus alone", u"-"_s, NumberProblem::NotDigits, 0, -10, 10);
        row("under the minimum", u"-11"_s, NumberProblem::BelowMinimum, 0, -10, 10);
        row("over the maximum", u"11"_s, NumberProblem::AboveMaximum, 0, -10, 10);
        // The qint64 minimum itself must read without overflow when it is the rule's minimum.
        row("64-bit bottom", u"-9223372036854775808"_s, NumberProblem::None,
            std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min());
        // One below the qint64 minimum is reported as BelowMinimum, not TooLarge: on the negative
        // side, overflow is reported against the minimum.
        row("below the 64-bit bottom", u"-9223372036854775809"_s, NumberProblem::BelowMinimum, 0,
            std::numeric_limits<qint64>::min());
    }
    void readsWholeNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, minimum);
        QFETCH(qint64, maximum);
        QFETCH(NumberProblem, problem);
        QFETCH(qint64, value);
        // The result keeps the problem and an optional value, and the test checks they agree. A
        // value exists exactly when there is no problem, and the message is empty exactly then.
        const TypedInput::NumberReading reading = TypedInput::readWholeNumber(typed, {minimum, maximum});
        QCOMPARE(reading.problem, problem);
        QCOMPARE(reading.value.has_value(), problem == NumberProblem::None);
        if (reading.value)
            QCOMPARE(*reading.value, value);
        QCOMPARE(reading.message(u"Numara"_s).isEmpty(), problem == NumberProblem::None);
    }

    void messagesSayWhatIsWrong()
    {
        // The rule defaults to an empty brace, which means the same unbounded non-negative range
        // as the data table. The field name passed to message() opens each text.
        const auto message = [](const QString& typed, TypedInput::NumberRule rule = {}) {
            return TypedInput::readWholeNumber(typed, rule).message(u"Öğrenci numarası"_s);
        };
        QCOMPARE(message(u"12a"_s), u"Öğrenci numarası yalnızca rakamlardan oluşmalıdır."_s);
        QCOMPARE(message(u"10000000000000000000"_s),
                 u"Öğrenci numarası çok büyük: en çok 9223372036854775807 olabilir."_s);
        // classRule caps the value at 99, so "100" is reported with that maximum in the message.
        QCOMPARE(message(u"100"_s, TypedInput::classRule),
                 u"Öğrenci numarası çok büyük: en çok 99 olabilir."_s);
        QCOMPARE(message(u""_s), u"Öğrenci numarası boş bırakılamaz."_s);
    }

    // The cleaning rules are as follows. Tabs, CR/LF and U+2028 turn into one space, and blanks
    // around a break merge into it. Bidi controls, zero-width characters, NUL and the byte-order
    // mark are dropped. Outer blanks are trimmed, but runs of blanks between words stay, as the
    // O'Neil row shows.
    void singleLineTextsLoseHostileCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("tab and line breaks are gaps") << u"Ali\tVeli\r\nCan"_s << u"Ali Veli Can"_s;
        QTest::newRow("break between blanks") << u"Kürk Mantolu \n  Madonna\n"_s << u"Kürk Mantolu Madonna"_s;
        // The NUL must be built explicitly into a QString so the embedded zero character survives
        // construction.
        QTest::newRow("NUL") << QString(u"A\0B"_s) << u"AB"_s;
        QTest::newRow("bidi override") << u"\u202Eabc\u202C"_s << u"abc"_s;
        QTest::newRow("isolates and marks") << u"\u2066x\u2069\u200Fy"_s << u"xy"_s;
        QTest::newRow("zero-width space and word joiner") << u"20\u200B26\u2060"_s << u"2026"_s;
        QTest::newRow("line separator") << u"a\u2028b"_s << u"a b"_s;
        QTest::newRow("byte-order mark") << u"\uFEFFÇalıkuşu"_s << u"Çalıkuşu"_s;
        QTest::newRow("blanks around, kept inside") << u"  O'Neil  Ağaoğlu "_s << u"O'Neil  Ağaoğlu"_s;
        QTest::newRow("emoji kept") << u"Kitap 📚"_s << u"Kitap 📚"_s;
    }
    void singleLineTextsLoseHostileCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(TypedInput::singleLine(typed), stored);
    }

    void boundsLengthInCharacters()
    {
        // The limit is inclusive: 10 characters pass, 11 return the message with the limit in it.
        QVERIFY(TypedInput::lengthProblem(QString(10, u'a'), 10, u"Şube"_s).isEmpty());
        QCOMPARE(TypedInput::lengthProblem(QString(11, u'a'), 10, u"Şube"_s),
                 u"Şube çok uzun: en çok 10 karakter olabilir."_s);
        // Ten emoji are ten characters although they are twenty UTF-16 units.
        QVERIFY(TypedInput::lengthProblem(u"😀"_s.repeated(10), 10, u"Şube"_s).isEmpty());
    }

    // isBusy looks at the primary result code in the low byte: 5 with an extended code in bit 8
    // and above still counts, and 6 (locked) counts too, but 19 does not. A program error has a
    // nonzero code yet is neither busy nor an engine error, and its userMessage is the text it was
    // created with.
    void engineFailuresAreToldFromTheProgramsOwn()
    {
        QVERIFY(DbError::busy().isBusy());
        QVERIFY(DbError(5 | (1 << 8), u"database is locked"_s).isBusy()); // SQLITE_BUSY_RECOVERY
        QVERIFY(DbError(6, u"database table is locked"_s).isBusy());      // SQLITE_LOCKED
        QVERIFY(!DbError(19, u"constraint failed"_s).isBusy());
        const DbError own = DbError::program(u"Yeni dosya oluşturulamadı"_s);
        QVERIFY(!own.isEngineError());
        QVERIFY(!own.isBusy());
        QVERIFY(own.code() != 0); // 0 is SQLITE_OK
        QVERIFY(DbError::busy().userMessage().contains(u"başka bir program"_s));
        QCOMPARE(own.userMessage(), u"Yeni dosya oluşturulamadı"_s);
    }
};

// The Appless variant creates no QApplication, since nothing here needs an event loop.
QTEST_APPLESS_MAIN(TypedInputTest)
#include "TypedInputTest.moc"
