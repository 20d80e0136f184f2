#include "pumpmatcher.h"

#include "matchtexts.h"
#include "numbertext.h"
#include "platformerror.h"
#include "selectioncontext.h"
#include "statements.h"
#include "tdatamodule1.h"

#include <optional>

namespace {

// Thrown inside a run when a user's text does not convert; the run ends with
// the conversion-error outcome naming that text.
struct NotANumber
{
    QString text;
};

double convert(const QString &text)
{
    bool ok = false;
    const double value = NumberText::tryParseUserFloat(text, &ok);
    if (!ok)
        throw NotANumber{text};
    return value;
}

MatchOutcome message(const QString &text, MatchOutcome::Focus focus)
{
    MatchOutcome o;
    o.kind = MatchOutcome::Kind::Message;
    o.text = text;
    o.focus = focus;
    return o;
}

const QString cIdPump = QStringLiteral("IdPump");
const QString cPsi = QStringLiteral("PSI");
const QString cPsi1 = QStringLiteral("PSI1");
const QString cPsi2 = QStringLiteral("PSI2");
const QString cOk = QStringLiteral("Ok");
const QString cOk1 = QStringLiteral("OK1");
const QString cCate = QStringLiteral("Cate");

qint64 pumpId(const Dataset &row)
{
    const QVariant v = row.field(cIdPump);
    bool ok = false;
    const qint64 id = v.isNull() ? 0 : v.toLongLong(&ok);
    if (!ok)
        throw PlatformError(QStringLiteral("%1: Field 'IdPump' holds no whole number").arg(row.objectName()));
    return id;
}

} // namespace

// The working values of one run.
struct PumpMatcher::Run
{
    TDataModule1 &dm;
    const SelectionContext &context;
    const DutyPointTexts &texts;
    double Q = 0;
    double P = 0;
    std::optional<double> QL;
    std::optional<double> QR;

    const QString &table() const { return context.TableName; }

    double ql()
    {
        if (!QL)
            QL = convert(texts.left);
        return *QL;
    }
    double qr()
    {
        if (!QR)
            QR = convert(texts.right);
        return *QR;
    }

    MatchOutcome upperFlowMessage() const
    {
        return message(MatchTexts::upperFlowHead + texts.right + MatchTexts::upperFlowTail,
                       MatchOutcome::Focus::None);
    }

    // The pump's group number from the pump table. A pump the table lacks has
    // none; it reads as 0, which no series uses.
    qint32 groupOf(qint64 id)
    {
        dm.run(dm.Q_CateCheck, Statements::pumpGroup(table()), {id});
        return dm.Q_CateCheck.isEmpty() ? 0 : dm.Q_CateCheck.fieldAsInteger(cCate);
    }

    // Positions ADOQuery2 on the pump of the current row of `row` and rates
    // it with classColumn. Empty when the pump table has no row for the id.
    std::optional<MatchOutcome> accept(const Dataset &row, const QString &classColumn)
    {
        const qint64 id = pumpId(row);
        // The pump query is the one statement run without letting messages
        // through: the result sheet reads it next.
        dm.run(dm.ADOQuery2, Statements::pumpRow(table()), {id}, false);
        if (dm.ADOQuery2.isEmpty())
            return std::nullopt;
        MatchOutcome o;
        o.kind = MatchOutcome::Kind::Pump;
        o.idPump = id;
        o.efficiencyClass = row.fieldAsInteger(classColumn);
        o.hint = EfficiencyHint::forClass(o.efficiencyClass);
        return o;
    }

    MatchOutcome quietEnd() const { return MatchOutcome{}; }

    MatchOutcome exactFlow();
    MatchOutcome betweenFlows();
    MatchOutcome pairedRows();
    MatchOutcome groupRule(qint32 firstGroup, qint32 secondGroup);
    MatchOutcome start();
};

PumpMatcher::PumpMatcher(TDataModule1 &dataModule, const SelectionContext &context)
    : m_dataModule(dataModule), m_context(context)
{
}

double PumpMatcher::interpolate(double q, double ql, double qr, double p1, double p2)
{
    // Equal flows (a catalogue flow paired with itself) have no interval;
    // the pressure there is the catalogue's own.
    if (qr == ql)
        return p1;
    const double share = (q - ql) / (qr - ql);
    const double drop = share * (p1 - p2);
    return p1 - drop;
}

MatchOutcome PumpMatcher::run(const DutyPointTexts &texts)
{
    Run r{m_dataModule, m_context, texts, 0, 0, std::nullopt, std::nullopt};
    try {
        return r.start();
    } catch (const NotANumber &e) {
        MatchOutcome o;
        o.kind = MatchOutcome::Kind::ConversionError;
        o.text = e.text;
        return o;
    }
}

MatchOutcome PumpMatcher::Run::start()
{
    using F = MatchOutcome::Focus;
    // Only the empty text counts as missing; blanks go on to the conversion.
    if (texts.flow.isEmpty())
        return message(MatchTexts::enterFlow, F::Flow);
    Q = convert(texts.flow);
    if (Q < context.MinFlow || Q > context.MaxFlow)
        return message(MatchTexts::flowRangeHead + NumberText::formatGeneral(context.MinFlow)
                           + MatchTexts::rangeSeparator + NumberText::formatGeneral(context.MaxFlow)
                           + MatchTexts::rangeTail,
                       F::Flow);
    if (texts.pressure.isEmpty())
        return message(MatchTexts::enterPressure, F::Pressure);

    Dataset &q = dm.Q_MaxMin;
    dm.run(q, Statements::catalogueFlowTest(table()), {Q});
    const bool catalogueFlow = !q.isEmpty();
    if (catalogueFlow)
        dm.run(q, Statements::pressureRangeAtFlow(table()), {Q});
    else
        dm.run(q, Statements::pressureRangeAtTwoFlows(table()), {ql(), qr()});
    const double minW = q.fieldAsFloat(QStringLiteral("MinW"));
    const double maxW = q.fieldAsFloat(QStringLiteral("MaxW"));
    P = convert(texts.pressure);
    if (P < minW || P > maxW)
        return message(MatchTexts::pressureRangeHead + NumberText::formatGeneral(minW)
                           + MatchTexts::rangeSeparator + NumberText::formatGeneral(maxW)
                           + MatchTexts::rangeTail,
                       F::Pressure);

    return catalogueFlow ? exactFlow() : betweenFlows();
}

MatchOutcome PumpMatcher::Run::exactFlow()
{
    // The bracketing set both texts to the flow as typed; texts that differ
    // are not from that flow, so the paired rows decide.
    if (texts.left != texts.right)
        return pairedRows();

    Dataset &rows = dm.ADOQuery1;
    dm.run(rows, Statements::rowsAtExactFlow(table()), {qr()});
    if (rows.isEmpty())
        return pairedRows();
    if (rows.locate(cPsi, P)) {
        if (auto chosen = accept(rows, cOk))
            return *chosen;
        return pairedRows();
    }
    rows.first();
    // Stops at the first pressure above P, or on the last row (next there
    // keeps it current).
    while (!rows.eof() && rows.fieldAsFloat(cPsi) <= P)
        rows.next();
    if (rows.fieldAsFloat(cPsi) >= P) {
        if (auto chosen = accept(rows, cOk))
            return *chosen;
    }
    return pairedRows();
}

MatchOutcome PumpMatcher::Run::betweenFlows()
{
    Dataset &rows = dm.ADOQuery1;
    dm.run(rows, Statements::rowsAtUpperFlow(table()), {qr()});
    if (rows.locate(cPsi, P)) {
        if (auto chosen = accept(rows, cOk))
            return *chosen;
    }
    return pairedRows();
}

MatchOutcome PumpMatcher::Run::pairedRows()
{
    Dataset &rows = dm.ADOQuery1;
    dm.run(rows, Statements::pairedRows(table()), {ql(), qr()});
    const int n = rows.recordCount();
    if (n == 0)
        return upperFlowMessage();
    int counter = 0;
    while (rows.fieldAsFloat(cPsi1) <= P) {
        if (counter == n)
            return upperFlowMessage();
        rows.next();
        ++counter;
    }

    // The candidate: the first pump whose pressure at the lower flow exceeds P.
    const qint32 firstGroup = groupOf(pumpId(rows));
    const double pi = PumpMatcher::interpolate(Q, ql(), qr(), rows.fieldAsFloat(cPsi1), rows.fieldAsFloat(cPsi2));
    if (pi > P) {
        if (auto chosen = accept(rows, cOk1))
            return *chosen;
        // The candidate meets the duty point but has no pump record. Its own
        // row stays current, so its group is the one compared: the group rule
        // then finds no record either and the run ends quietly, never on a
        // group number left over from an earlier run.
        return groupRule(firstGroup, firstGroup);
    }
    // The pump after the candidate; the candidate itself when it is the last.
    rows.next();
    return groupRule(firstGroup, groupOf(pumpId(rows)));
}

MatchOutcome PumpMatcher::Run::groupRule(qint32 firstGroup, qint32 secondGroup)
{
    Dataset &rows = dm.ADOQuery1;
    if (firstGroup == secondGroup) {
        // Taken without testing its own interpolated pressure.
        if (auto chosen = accept(rows, cOk1))
            return *chosen;
        return quietEnd();
    }

    dm.run(rows, Statements::pairedRowsOfGroup(table()), {ql(), qr(), secondGroup});
    if (rows.isEmpty()) {
        MatchOutcome o;
        o.kind = MatchOutcome::Kind::ErrorBox;
        o.text = MatchTexts::emptyResult;
        return o;
    }
    while (!rows.eof() && rows.fieldAsFloat(cPsi1) <= P)
        rows.next();
    if (rows.fieldAsFloat(cPsi1) <= P)
        return upperFlowMessage();

    const double pi = PumpMatcher::interpolate(Q, ql(), qr(), rows.fieldAsFloat(cPsi1), rows.fieldAsFloat(cPsi2));
    if (!(pi > P))
        rows.next();   // the next row is the choice, untested; the last row stays
    if (auto chosen = accept(rows, cOk1))
        return *chosen;
    return quietEnd();
}
