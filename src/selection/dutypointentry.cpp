/*
 * Lists the catalogue flows of the context's series, stores their range in the context and finds
 * the two flows around a typed one. The queries share the dataset Q_MaxMin, so each run replaces
 * the rows of the last; results must be copied out or finished with before the next query.
 */
#include "dutypointentry.h"

#include "numbertext.h"
#include "selectioncontext.h"
#include "statements.h"
#include "tdatamodule1.h"

DutyPointEntry::DutyPointEntry(TDataModule1 &dataModule, SelectionContext &context)
    : m_dataModule(dataModule), m_context(context)
{
}

std::vector<double> DutyPointEntry::catalogueFlows()
{
    Dataset &q = m_dataModule.Q_MaxMin;
    m_dataModule.run(q, Statements::distinctFlows(m_context.TableName));
    std::vector<double> flows;
    flows.reserve(size_t(q.recordCount()));
    for (; !q.eof(); q.next()) {
        // Rows with a null flow are skipped, so the list may be shorter than the record count
        // reserved for it.
        if (!q.field(QStringLiteral("WaterOut")).isNull())
            flows.push_back(q.fieldAsFloat(QStringLiteral("WaterOut")));
    }
    return flows;
}

void DutyPointEntry::showStep(const std::function<void(const QString &)> &addFlow)
{
    for (const double flow : catalogueFlows())
        addFlow(NumberText::formatGeneral(flow));

    Dataset &q = m_dataModule.Q_MaxMin;
    m_dataModule.run(q, Statements::flowRange(m_context.TableName));
    // A series without flows gives empty extremes; 0 and 0 then make every
    // flow but 0 fail the range check, and 0 finds no catalogue pressure.
    const bool noFlows = q.field(QStringLiteral("MinW")).isNull() || q.field(QStringLiteral("MaxW")).isNull();
    m_context.MinFlow = noFlows ? 0 : q.fieldAsFloat(QStringLiteral("MinW"));
    m_context.MaxFlow = noFlows ? 0 : q.fieldAsFloat(QStringLiteral("MaxW"));
}

void DutyPointEntry::bracket(const QString &flowText, QString &left, QString &right)
{
    const double t = NumberText::parseUserFloat(flowText);

    Dataset &q = m_dataModule.Q_MaxMin;
    m_dataModule.run(q, Statements::rowsAtFlow(m_context.TableName), {t});
    if (!q.isEmpty()) {
        // A catalogue flow keeps the text as typed: 4.50 stays 4.50.
        left = flowText;
        right = flowText;
        return;
    }
    // Starts from the caller's texts because bracketAmong assigns nothing when the list is empty;
    // both then stay as they were.
    QString newLeft = left;
    QString newRight = right;
    bracketAmong(catalogueFlows(), t, newLeft, newRight);
    left = newLeft;
    right = newRight;
}

// With flows 2, 4, 6 and t = 5, the first pass gives 2 and 4, the second 4 and 6, and the search
// stops. A t outside the list, such as 1 or 7, runs to the end and leaves 6 and 6.
void DutyPointEntry::bracketAmong(const std::vector<double> &ascendingFlows, double t, QString &left,
                                  QString &right)
{
    size_t row = 0;
    bool eof = ascendingFlows.empty();
    // The end mark is tested only at the start of each pass.
    while (!eof) {
        left = NumberText::formatGeneral(ascendingFlows[row]);
        if (row + 1 < ascendingFlows.size())
            ++row;
        else
            eof = true;
        right = NumberText::formatGeneral(ascendingFlows[row]);
        // Compares the formatted texts parsed back, not the stored numbers, so the test uses the
        // same values that a later reader of the texts will get.
        if (NumberText::parseUserFloat(left) > t)
            continue;
        if (NumberText::parseUserFloat(right) >= t)
            break;
    }
}
