#include "designdata.h"

namespace DesignData {

namespace {

// Table 1. Dwellings: Hunter fixture units (6.4 per dwelling with one
// bathroom, 10 with two) on the flush-tank curve; offices: the usual fixture
// minima per staff with flush valves; hotels: two guests a room, a private
// bathroom per room and 15 % for public areas; hospitals: two fixtures a bed
// at the per-fixture rates for hospitals. Design estimates from
// building-services practice (IPC 2018 Appendix E; Law Supply, "Water
// requirements of public buildings").
const FlowRow FlowRows[] = {
    {6, 60, {{5.9, 26}, {7.3, 32}, {10.2, 45}, {11.1, 49}, {19.3, 85}}},
    {8, 80, {{6.6, 29}, {8.6, 38}, {10.2, 45}, {13.2, 58}, {21.8, 96}}},
    {10, 100, {{7.5, 33}, {10.0, 44}, {10.4, 46}, {15.0, 66}, {27.3, 120}}},
    {15, 150, {{9.5, 42}, {12.5, 55}, {11.6, 51}, {19.8, 87}, {34.1, 150}}},
    {20, 200, {{11.4, 50}, {14.8, 65}, {12.5, 55}, {24.5, 108}, {45.4, 200}}},
    {30, 300, {{14.3, 63}, {19.3, 85}, {14.5, 64}, {33.4, 147}, {54.5, 240}}},
    {40, 400, {{17.3, 76}, {23.8, 105}, {16.1, 71}, {41.3, 182}, {72.7, 320}}},
    {50, 500, {{20.2, 89}, {28.2, 124}, {17.5, 77}, {48.1, 212}, {90.8, 400}}},
    {80, 800, {{28.8, 127}, {40.4, 178}, {21.3, 94}, {64.5, 284}, {145.3, 640}}},
    {100, 1000, {{34.1, 150}, {47.2, 208}, {23.4, 103}, {74.5, 328}, {181.7, 800}}},
    {150, 1500, {{45.9, 202}, {60.6, 267}, {28.2, 124}, {100.6, 443}, {272.5, 1200}}},
    {200, 2000, {{55.2, 243}, {72.7, 320}, {32.7, 144}, {121.5, 535}, {363.4, 1600}}},
    {300, 3000, {{70.9, 312}, {98.3, 433}, {40.9, 180}, {151.0, 665}, {545.0, 2400}}},
};

// Table 2: static lift from a pump room 3 m below ground to a shower head,
// pipe friction of 0.035 m/m over 1.5 times the developed length of riser and
// branches, 4 m for meter, strainer, check valve and manifold, and 2 bar left
// at the highest fixture; suction from a tank at pump level.
const int FloorAreas[] = {100, 200, 300, 500, 750, 1000, 1500, 2000};
const HeadRow HeadRows[] = {
    {15, {43, 43, 44, 44, 44, 45, 45, 46}},          {20, {48, 49, 49, 49, 50, 50, 51, 51}},
    {25, {54, 54, 54, 54, 55, 55, 56, 56}},          {30, {59, 59, 59, 60, 60, 60, 61, 62}},
    {35, {64, 64, 65, 65, 65, 66, 66, 67}},          {40, {69, 70, 70, 70, 71, 71, 72, 72}},
    {50, {80, 80, 80, 81, 81, 82, 82, 83}},          {60, {90, 91, 91, 91, 92, 92, 93, 93}},
    {70, {101, 101, 101, 102, 102, 103, 103, 104}},  {80, {111, 112, 112, 112, 113, 113, 114, 114}},
    {100, {132, 133, 133, 133, 134, 134, 135, 135}}, {120, {154, 154, 154, 154, 155, 155, 156, 156}},
    {150, {185, 185, 186, 186, 186, 187, 187, 188}}, {200, {238, 238, 238, 239, 239, 239, 240, 240}},
};

// Fixture units: Iranian National Building Regulations, Part 16, Appendix 1,
// Table پ1-2-2 (the same basis as IPC 2018 Table E103.3(2)); "public" rows
// are the table's public column, the rest its private column.
// Design flows VR: DIN 1988-300 Table 2 as quoted by SBZ Monteur ("Wer kriegt
// was", 2018): washbasin 0.07, WC cistern 0.13, shower 0.15, bath 0.15,
// kitchen sink 0.07, bidet 0.07 l/s.
const Fixture Fixtures[] = {
    {"wc-tank", "توالت فرنگی با فلاش تانک", 2.2, false, 0.13},
    {"wc-valve", "توالت فرنگی با فلاش والو", 6, true, 0},
    {"lavatory", "روشویی", 0.7, false, 0.07},
    {"shower", "دوش", 1.4, false, 0.15},
    {"bathtub", "وان", 1.4, false, 0.15},
    {"kitchen-sink", "سینک آشپزخانه", 1.4, false, 0.07},
    {"laundry", "ماشین لباسشویی", 1.4, false, 0},
    {"dishwasher", "ماشین ظرفشویی", 1.4, false, 0},
    {"bidet", "بیده", 0, false, 0.07},
    {"bathroom-tank", "سرویس کامل با فلاش تانک", 3.6, false, 0},
    {"bathroom-valve", "سرویس کامل با فلاش والو", 7, true, 0},
    {"public-wc-valve", "توالت عمومی با فلاش والو", 10, true, 0},
    {"public-wc-tank", "توالت عمومی با فلاش تانک", 5, false, 0},
    {"urinal-valve-25", "یورینال با فلاش والو ۱ اینچ", 10, true, 0},
    {"urinal-valve-20", "یورینال با فلاش والو ۳/۴ اینچ", 5, true, 0},
    {"urinal-tank", "یورینال با فلاش تانک", 3, false, 0},
    {"public-lavatory", "روشویی عمومی", 2, false, 0},
    {"public-shower", "دوش عمومی", 4, false, 0},
    {"public-bathtub", "وان عمومی", 4, false, 0},
    {"service-sink", "سینک خدمات", 3, false, 0},
    {"commercial-kitchen-sink", "سینک آشپزخانه هتل یا رستوران", 4, false, 0},
};

// Hunter's curve, flush-tank systems: IPC 2018 Table E103.3(3), which is
// Illinois Administrative Code Title 77 Part 890 Appendix A Table N.
const HunterPoint FlushTank[] = {
    {1, 3},     {2, 5},      {4, 8},       {8, 12.8},   {10, 14.6},   {15, 17.5},   {20, 19.6},
    {30, 23.3}, {50, 29.1},  {60, 32},     {80, 38},    {100, 43.5},  {120, 48},    {140, 52.5},
    {160, 57},  {180, 61},   {200, 65},    {250, 75},   {300, 85},    {400, 105},   {500, 124},
    {750, 170}, {1000, 208}, {1250, 240},  {1500, 267}, {1750, 294},  {2000, 320},
};

// Hunter's curve, flush-valve systems: the same IPC table to 50 units and at
// 100 and 300; the Uniform Plumbing Code's Appendix A chart at 200, 500 and
// 750. From 1000 units the two curves meet, and the flush-tank column goes on.
const HunterPoint FlushValve[] = {
    {5, 15},     {7, 19.8},   {10, 27},    {15, 31},    {20, 35},    {30, 42},    {50, 50},
    {100, 67.5}, {200, 91},   {300, 108},  {500, 140},  {750, 175},  {1000, 210}, {1250, 240},
    {1500, 267}, {1750, 294}, {2000, 320},
};

// DIN 1988-300 Table 3: constants of the peak-flow formula by building type.
const DinConstants Din[] = {
    {"residential", "Residential building", "ساختمان مسکونی", 1.48, 0.19, 0.94},
    {"hotel", "Hotel", "هتل", 0.70, 0.48, 0.13},
    {"hospital", "Hospital ward", "بخش بیمارستان", 0.75, 0.44, 0.18},
    {"office", "Office, school", "اداری و آموزشی", 0.91, 0.31, 0.38},
    {"care-home", "Care home", "خانه سالمندان", 1.40, 0.14, 0.92},
};

} // namespace

std::span<const FlowRow> flowRows() { return FlowRows; }
std::span<const int> floorAreas() { return FloorAreas; }
std::span<const HeadRow> headRows() { return HeadRows; }
std::span<const Fixture> fixtures() { return Fixtures; }
std::span<const HunterPoint> hunterFlushTank() { return FlushTank; }
std::span<const HunterPoint> hunterFlushValve() { return FlushValve; }
std::span<const DinConstants> dinConstants() { return Din; }

const Fixture *fixture(const QString &key)
{
    for (const Fixture &f : Fixtures)
        if (key == QLatin1String(f.key))
            return &f;
    return nullptr;
}

const char *const Table1Source = "Norvela flow-and-pressure sheet, Table 1 (after IPC 2018 Appendix E and Law Supply's "
                                 "per-fixture rates)";
const char *const Table2Source = "Norvela flow-and-pressure sheet, Table 2";
const char *const FixtureUnitSource = "Iranian National Building Regulations, Part 16, Appendix 1, Table P1-2-2";
const char *const HunterSource = "Hunter's curve: IPC 2018 Table E103.3(3); flush valves above 50 units: UPC "
                                 "Appendix A";
const char *const DinSource = "DIN 1988-300:2012, 3.3 and Table 3; design flows VR from its Table 2";
const char *const PumpCountSource = "Norvela pump-count sheet (selection of the number and capacity of pumps)";
const char *const TankSource = "Boyle's law on the tank's air charged to the cut-in pressure; a pump runs at least "
                               "1/Z hour a cycle, shortest at a draw of half its flow (diaphragm-tank sizing as in "
                               "makers' booster handbooks)";

} // namespace DesignData
