/*
 * Declares a test class with no test slots, so running it performs no checks.
 */
#include <QTest>
class PanelTest : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(PanelTest)
#include "tst_circulation_panel.moc"
