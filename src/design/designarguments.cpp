/*
 * Turns the command line, and optionally a JSON input file, into the design's input struct plus
 * the pump curve, pump name and report path. Both sources are first reduced to the same form, a
 * map from option name to a list of texts, so one set of conversions and error messages serves
 * both. Typed options are laid over the file's before anything is converted, so a file value that
 * has been overridden is never parsed as a number. The first refused input ends the parse by
 * throwing InputError with the option's name.
 */
#include "designarguments.h"

#include "safefile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <cmath>

namespace {

using Design::InputError;

// Every option that takes a value; "fixture" may be given more than once.
const char *const ValueOptions[] = {"method", "building",   "count",    "fixture", "flow",     "height",
                                    "floor-area", "friction", "friction-percent", "residual", "inlet", "duty",
                                    "standby", "speed", "tank-starts", "cut-in", "cut-out", "pump-curve",
                                    "pump-name", "pdf"};

// The match is exact and case-sensitive. The same list decides which options the command line
// accepts and which keys the input file may hold, so a name added to it opens both. "input" and
// "help" are absent because the argument loop handles them itself.
bool takesValue(const QString &name)
{
    for (const char *o : ValueOptions)
        if (name == QLatin1String(o))
            return true;
    return false;
}

// Being noreturn, it lets callers such as jsonText end on a refusal without a return value. The
// Persian text stays empty here.
[[noreturn]] void bad(const QString &input, const QString &message)
{
    throw InputError{input, message, {}};
}

// The name must already be in the map with at least one text, since constLast() needs a non-empty
// list; callers test contains() first.
double number(const QMap<QString, QStringList> &raw, const QString &name)
{
    bool ok = false;
    const QString text = raw.value(name).constLast().trimmed();
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        bad(name, QStringLiteral("\"%1\" is not a number").arg(text));
    return v;
}

// Same precondition as number(). A typed "2.0" is refused, while 2.0 in the input file passes
// because jsonText writes it as "2".
int whole(const QMap<QString, QStringList> &raw, const QString &name)
{
    bool ok = false;
    const QString text = raw.value(name).constLast().trimmed();
    const int v = text.toInt(&ok);
    if (!ok)
        bad(name, QStringLiteral("\"%1\" is not a whole number").arg(text));
    return v;
}

// An empty result means the option was not given, which stays distinct from a typed 0.
std::optional<double> optionalNumber(const QMap<QString, QStringList> &raw, const QString &name)
{
    if (!raw.contains(name))
        return std::nullopt;
    return number(raw, name);
}

QString jsonText(const QJsonValue &v, const QString &key)
{
    if (v.isString())
        return v.toString();
    // Seventeen significant digits let a double survive the trip through text unchanged; fewer
    // could alter a value from the file.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    bad(key, QStringLiteral("the input file gives it neither a number nor a text"));
}

void readFile(const QString &fileName, QMap<QString, QStringList> &raw)
{
    const SafeFile::Contents contents = SafeFile::read(fileName);
    if (contents.missing)
        bad(QStringLiteral("input"), QStringLiteral("%1: no such file").arg(fileName));
    if (!contents.error.isEmpty())
        bad(QStringLiteral("input"), QStringLiteral("%1: %2").arg(fileName, contents.error));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(contents.bytes, &error);
    if (error.error != QJsonParseError::NoError)
        bad(QStringLiteral("input"),
            QStringLiteral("%1: not JSON (%2 at byte %3)").arg(fileName, error.errorString()).arg(error.offset));
    // A top-level array is valid JSON and gets past the parse check, so it is refused here.
    if (!doc.isObject())
        bad(QStringLiteral("input"), QStringLiteral("%1: the file must hold one JSON object").arg(fileName));
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString key = it.key();
        // The report path is accepted only from the command line. A misspelt key stops the run
        // instead of being silently ignored.
        if (!takesValue(key) || key == QLatin1String("pdf"))
            bad(key, QStringLiteral("%1: unknown key \"%2\"").arg(fileName, key));
        // Fixtures may come as an array of "NAME=COUNT" texts, as an object or as a single text.
        // An object such as {"shower": 4} becomes "shower=4", the form the command line uses.
        if (key == QLatin1String("fixture")) {
            QStringList list;
            if (it->isArray()) {
                for (const QJsonValue &v : it->toArray())
                    list << jsonText(v, key);
            } else if (it->isObject()) {
                const QJsonObject f = it->toObject();
                for (auto j = f.begin(); j != f.end(); ++j)
                    list << j.key() + u'=' + jsonText(*j, key);
            } else {
                list << jsonText(*it, key);
            }
            raw[key] = list;
        } else {
            raw[key] = QStringList{jsonText(*it, key)};
        }
    }
}

} // namespace

// The defaults quoted here repeat those in DesignInput and the fixture names repeat the fixture
// table, so a change there has to be made here too.
QString designUsage()
{
    return QStringLiteral(
        "Usage: norvela-design [--input FILE.json] OPTIONS [--pdf FILE]\n"
        "Designs a booster set from the building and prints one JSON object.\n"
        "  --method table|hunter|din|flow   how the peak flow is found (default table)\n"
        "  --building residential-1bath|residential-2bath|office|hotel|hospital\n"
        "  --count N                        dwellings, staff, guests or beds as Table 1 counts them\n"
        "  --fixture NAME=COUNT             a fixture and its count, repeatable (hunter, din)\n"
        "  --flow M3H                       the peak flow itself (method flow)\n"
        "  --height M                       static height from the pump to the highest outlet\n"
        "  --floor-area M2                  floor area a storey, for Table 2's head\n"
        "  --friction M | --friction-percent P   pipe friction, in metres or % of the height\n"
        "  --residual M                     pressure left at the highest outlet (default 20)\n"
        "  --inlet M                        lowest pressure at the set's inlet (default 0)\n"
        "  --duty N  --standby N            duty pumps (default 2), standby pumps (default by building)\n"
        "  --speed fixed|variable           fixed speed adds a jockey pump (default fixed)\n"
        "  --tank-starts PER_HOUR --cut-in BAR --cut-out BAR   size the pressure tank\n"
        "  --pump-curve Q:H,Q:H,...  --pump-name NAME   check a chosen pump against the system\n"
        "  --pdf FILE                       write the report\n"
        "Fixtures: wc-tank wc-valve lavatory shower bathtub kitchen-sink laundry dishwasher bidet\n"
        "  bathroom-tank bathroom-valve public-wc-valve public-wc-tank urinal-valve-25 urinal-valve-20\n"
        "  urinal-tank public-lavatory public-shower public-bathtub service-sink commercial-kitchen-sink\n");
}

DesignArguments parseDesignArguments(const QStringList &arguments)
{
    DesignArguments out;
    QMap<QString, QStringList> raw;
    QMap<QString, QStringList> typed;
    std::optional<QString> inputFile;
    // Element 0 is the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString arg = arguments[i];
        // Tested before the "--" check, which would refuse "-h". Help returns at once, before any
        // input file is opened.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            out.help = true;
            return out;
        }
        if (!arg.startsWith(QLatin1String("--")))
            bad(arg, QStringLiteral("unexpected argument \"%1\"").arg(arg));
        QString name = arg.mid(2);
        QString value;
        bool inlineValue = false;
        // Only the first "=" splits, so "--fixture=shower=4" gives the name "fixture" and the
        // value "shower=4".
        if (const qsizetype eq = name.indexOf(u'='); eq >= 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
            inlineValue = true;
        }
        if (name != QLatin1String("input") && !takesValue(name))
            bad(name, QStringLiteral("unknown option --%1").arg(name));
        if (!inlineValue) {
            if (i + 1 >= arguments.size())
                bad(name, QStringLiteral("--%1 needs a value").arg(name));
            // The next argument is taken whatever it looks like, which lets "--inlet -3" pass a
            // negative number.
            value = arguments[++i];
        }
        if (name == QLatin1String("input"))
            inputFile = value;
        else if (name == QLatin1String("fixture"))
            typed[name].append(value);
        else
            typed[name] = QStringList{value};
    }
    // Read after the loop, so the place of --input among the options does not matter; if it is
    // repeated, the last one counts.
    if (inputFile)
        readFile(*inputFile, raw);
    // A typed option replaces the file's whole list. With shower=4 and lavatory=4 in the file, a
    // typed "--fixture shower=10" leaves just the ten showers.
    for (auto it = typed.begin(); it != typed.end(); ++it)
        raw[it.key()] = it.value();

    Design::DesignInput &in = out.input;
    if (raw.contains(QStringLiteral("method"))) {
        const QString m = raw.value(QStringLiteral("method")).constLast();
        const auto method = Design::methodFromKey(m);
        if (!method)
            bad(QStringLiteral("method"), QStringLiteral("\"%1\" is not one of table, hunter, din, flow").arg(m));
        in.method = *method;
    }
    if (raw.contains(QStringLiteral("building"))) {
        const QString b = raw.value(QStringLiteral("building")).constLast();
        in.building = Design::buildingFromKey(b);
        if (!in.building)
            bad(QStringLiteral("building"), QStringLiteral("\"%1\" is not one of residential-1bath, residential-2bath, "
                                                           "office, hotel, hospital")
                                                .arg(b));
    }
    if (raw.contains(QStringLiteral("speed"))) {
        const QString s = raw.value(QStringLiteral("speed")).constLast();
        if (s == QLatin1String("fixed"))
            in.speed = Design::Speed::Fixed;
        else if (s == QLatin1String("variable"))
            in.speed = Design::Speed::Variable;
        else
            bad(QStringLiteral("speed"), QStringLiteral("\"%1\" is not fixed or variable").arg(s));
    }
    for (const QString &f : raw.value(QStringLiteral("fixture"))) {
        const qsizetype eq = f.indexOf(u'=');
        bool ok = false;
        const double count = eq > 0 ? f.mid(eq + 1).trimmed().toDouble(&ok) : 0;
        // Refuses a missing "=", an empty name ("=4") and an empty or non-numeric count
        // ("shower="). The name itself is not looked up here.
        if (eq <= 0 || !ok)
            bad(QStringLiteral("fixture"), QStringLiteral("\"%1\" is not NAME=COUNT").arg(f));
        in.fixtures.append({f.left(eq).trimmed(), count});
    }
    in.count = optionalNumber(raw, QStringLiteral("count"));
    in.flow = optionalNumber(raw, QStringLiteral("flow"));
    in.height = optionalNumber(raw, QStringLiteral("height"));
    in.floorArea = optionalNumber(raw, QStringLiteral("floor-area"));
    in.friction = optionalNumber(raw, QStringLiteral("friction"));
    in.frictionPercent = optionalNumber(raw, QStringLiteral("friction-percent"));
    // Without the option, the default already in DesignInput stays: 20 m here and 0 m for the
    // inlet.
    in.residual = optionalNumber(raw, QStringLiteral("residual")).value_or(in.residual);
    in.inlet = optionalNumber(raw, QStringLiteral("inlet")).value_or(in.inlet);
    // whole() needs an entry to read, hence the test; otherwise the default of two duty pumps
    // stands.
    if (raw.contains(QStringLiteral("duty")))
        in.duty = whole(raw, QStringLiteral("duty"));
    if (raw.contains(QStringLiteral("standby")))
        in.standby = whole(raw, QStringLiteral("standby"));
    in.tankStarts = optionalNumber(raw, QStringLiteral("tank-starts"));
    in.cutIn = optionalNumber(raw, QStringLiteral("cut-in"));
    in.cutOut = optionalNumber(raw, QStringLiteral("cut-out"));
    if (raw.contains(QStringLiteral("pump-curve")))
        out.pumpCurve = Design::pumpCurveFromText(raw.value(QStringLiteral("pump-curve")).constLast());
    out.pumpName = raw.value(QStringLiteral("pump-name"), {QStringLiteral("pump")}).constLast();
    if (raw.contains(QStringLiteral("pdf")))
        out.pdf = raw.value(QStringLiteral("pdf")).constLast();
    return out;
}
