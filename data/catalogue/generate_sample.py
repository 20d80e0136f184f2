#!/usr/bin/env python3
"""Writes pumps.csv and points.csv, the sample catalogue's source data.

The figures are illustrative: estimated from public figures with a simple
curve model, not taken from any maker's catalogue.

    H(Q)   = H0 * (1 - a * (Q/Qbep)^2),  a = 1 - Hbep/H0
    eta(Q) = eta_bep * x * (2 - x),      x = Q/Qbep
    P2     = rho*g*(Q/3600)*H / eta / 1000, the shaft power in kW at that flow
             (rho = 1000 kg/m3, g = 9.81 m/s2; Q in m3/h, H in m)
    motor  = the next IEC size at or above P2, the largest over the pump's
             working range (up to 1.4 * Qbep)
    Eta    = eta(Q) in %, the pump's efficiency at that flow; it peaks at Qbep
    NPSHr  = N * (0.4 + 0.6 * x^2), the NPSH the pump requires at that flow, in
             m, rising with flow; N, its value at Qbep, from the suction
             specific speed S = n*sqrt(Qbep [m3/s]) / N^0.75 taken as 180, plus
             a metre for the small eyes of small pumps:
             N = 1 + (n*sqrt(Qbep/3600) / 180)^(4/3)
    Ok     = efficiency class from x: 1 for 0.85..1.10, 2 for 0.70..0.85 and
             1.10..1.20, 3 for 0.50..0.70 and 1.20..1.35, 4 otherwise

A pump has rows at the catalogue flows of its series up to the end of its
curve, as a maker's catalogue draws it: no further than 1.4 * Qbep, and never
where the shaft power passes the motor's rating. There is no row at flow 0:
the lowest catalogue flow of a series is its pumps' minimum recommended flow.
So a small pump has no rows at a series' highest flows; every flow still has
pumps, and every pump at least two rows. The hydraulic families of one series
are chosen close enough in size that each pump's head stays positive (and
falling) over its rows.

The build does not run this script: it reads the CSV files. Run it by hand
after changing the series below:  python3 generate_sample.py
"""

import csv
import math
import os

G = 9.81
RHO = 1000.0
# Suction specific speed (rpm, m3/s, m) of the first impeller, and what a
# small pump's eye adds to the NPSH it requires.
SUCTION_SPECIFIC_SPEED = 180.0
NPSH_FLOOR = 1.0
IEC_KW = [0.37, 0.55, 0.75, 1.1, 1.5, 2.2, 3, 4, 5.5, 7.5, 9.2, 11, 15, 18.5, 22, 30,
          37, 45, 55, 75, 90, 110]
AMPS_400 = {0.37: 1.1, 0.55: 1.5, 0.75: 1.9, 1.1: 2.6, 1.5: 3.5, 2.2: 4.9, 3: 6.5, 4: 8.3,
            5.5: 11.2, 7.5: 15, 9.2: 18, 11: 21.5, 15: 29, 18.5: 35, 22: 42, 30: 57, 37: 69,
            45: 83, 55: 102, 75: 138, 90: 165, 110: 200}
AMPS_230_1PH = {0.37: 3.7, 0.55: 5.0, 0.75: 6.3, 1.1: 9.2, 1.5: 12.2, 2.2: 17.8}
THREE_PHASE = "3~ 400 V"
SINGLE_PHASE = "1~ 230 V"

# Head per stage ratio H0/Hbep and efficiency by pump type.
END_SUCTION_RISE = 1.16
MULTISTAGE_RISE = 1.30
SMALL_RISE = 1.40
# A maker's curve ends at this share of the best-efficiency flow.
CURVE_END = 1.4
# End-suction impeller trims (share of the nominal diameter), smallest first.
TRIMS = [0.91, 0.98, 1.045]


def fmt(value):
    """Numbers as a person would write them in the table: no trailing zeros."""
    if isinstance(value, str):
        return value
    text = f"{value:.4f}".rstrip("0").rstrip(".")
    return text if text != "-0" else "0"


def kw_text(kw):
    return fmt(kw)


class Pump:
    def __init__(self, model, qbep, h0, hbep, eta, suction, discharge, impeller,
                 rpm=2900, supply=THREE_PHASE, motor=None):
        self.model, self.qbep, self.h0, self.hbep, self.eta = model, qbep, h0, hbep, eta
        self.suction, self.discharge, self.impeller = suction, discharge, impeller
        self.rpm, self.supply, self.motor = rpm, supply, motor

    def head(self, q):
        a = 1 - self.hbep / self.h0
        return self.h0 * (1 - a * (q / self.qbep) ** 2)

    def efficiency(self, q):
        x = q / self.qbep
        return self.eta * x * (2 - x)

    def shaft_kw(self, q):
        return RHO * G * (q / 3600) * self.head(q) / self.efficiency(q) / 1000

    def npsh_required(self, q):
        x = q / self.qbep
        at_bep = NPSH_FLOOR + (self.rpm * math.sqrt(self.qbep / 3600) / SUCTION_SPECIFIC_SPEED) ** (4 / 3)
        return at_bep * (0.4 + 0.6 * x * x)

    def required_kw(self):
        best = 0.0
        for i in range(30, 141):
            q = self.qbep * i / 100
            best = max(best, self.shaft_kw(q))
        return best


def next_iec(kw):
    for size in IEC_KW:
        if size >= kw - 1e-9:
            return size
    raise ValueError(f"no motor for {kw:.1f} kW")


def ok_class(q, qbep):
    x = q / qbep
    e = 1e-9
    if 0.85 - e <= x <= 1.10 + e:
        return 1
    if 0.70 - e <= x < 0.85 or 1.10 < x <= 1.20 + e:
        return 2
    if 0.50 - e <= x < 0.70 or 1.20 < x <= 1.35 + e:
        return 3
    return 4


def impeller_diameter(h0, rpm, psi=1.1):
    """Impeller diameter in mm from the shut-off head (head coefficient psi)."""
    u = math.sqrt(2 * G * h0 / psi)
    return round(u * 60 / (math.pi * rpm) * 1000)


def round_head(h):
    return round(h) if h >= 100 else round(h, 1)


# ---- families ---------------------------------------------------------------

def multistage(name, stages, qbep, h0, hbep, eta, suction, discharge, rpm=2900):
    """One multistage family: H0 and Hbep per stage; name(stages, kw) gives the model."""
    pumps = []
    for n in stages:
        p = Pump(None, qbep, h0 * n, hbep * n, eta, suction, discharge, n, rpm)
        p.model = name(n, next_iec(p.required_kw()))
        pumps.append(p)
    return pumps


def end_suction(name, qn, hn, eta, suction, discharge, dnom, rpm, trims=TRIMS):
    """One EN 733 size at its trims: Q scales with the trim, H with its square."""
    pumps = []
    for r in trims:
        d = round(dnom * r)
        hbep = hn * r * r
        p = Pump(None, round(qn * r, 1), hbep * END_SUCTION_RISE, hbep, eta * (1 - 0.15 * (1 - r)),
                 suction, discharge, f"Ø{d}", rpm)
        p.model = name(d, next_iec(p.required_kw()), r)
        pumps.append(p)
    return pumps


def threaded(model, qbep, hbep, eta, suction, discharge, motor=None, supply=THREE_PHASE,
             twin=False, rise=SMALL_RISE):
    h0 = hbep * rise
    if twin:
        impeller = f"2×Ø{impeller_diameter(h0 / 2, 2900)}"
    else:
        impeller = f"Ø{impeller_diameter(h0, 2900)}"
    return Pump(model, qbep, h0, hbep, eta, suction, discharge, impeller, 2900, supply, motor)


TRIM_LETTER = {0.91: "C", 0.98: "B", 1.045: "A"}


def kw_suffix_ebara(kw):
    return f"{kw:g}" if kw >= 10 else f"{kw:.1f}"


def series_list():
    s = {}

    # 1: WKL ring-section multistage, 1450 rpm
    s["T_Pump01_01_01_1"] = (
        [40, 55, 70, 80, 90, 100, 110, 125],
        [multistage(lambda n, kw: f"WKL 100/{n}", range(2, 9), 90, 15 * MULTISTAGE_RISE, 15, 0.76,
                    "DN125", "DN100", rpm=1450)])
    # 2: WKL, 2900 rpm
    s["T_Pump01_01_01_2"] = (
        [5, 8, 10, 13, 15, 17, 18],
        [multistage(lambda n, kw: f"WKL 40/{n}", range(2, 11), 13, 24 * MULTISTAGE_RISE, 24, 0.62,
                    "DN50", "DN40")])
    # 3, 4: end-suction EN 733, DN50, 1450 and 2900 rpm
    for table, rpm, qn, heads, flows in (
            ("T_Pump01_01_02_1", 1450, 25, {125: 5, 160: 8, 200: 12.5, 250: 20},
             [10, 15, 20, 25, 28, 31, 34, 36]),
            ("T_Pump01_01_02_2", 2900, 50, {125: 20, 160: 32, 200: 50, 250: 80},
             [20, 30, 40, 50, 55, 60, 65, 70])):
        etas = {125: 0.64, 160: 0.66, 200: 0.66, 250: 0.62}
        s[table] = (flows, [end_suction(lambda d, kw, r, size=size: f"50-{size}", qn, h,
                                        etas[size] + (0.02 if rpm == 2900 else 0), "DN65", "DN50",
                                        size, rpm)
                            for size, h in heads.items()])
    # 5: Pentax CM, small threaded, single-phase (the figure is HP x 100)
    rp11, rp1141 = ("Rp 1″", "Rp 1″"), ("Rp 1¼″", "Rp 1″")
    s["T_Pump01_02_01_01_1"] = (
        [0.6, 1.2, 1.8, 2.4, 3.0, 3.6, 4.2, 4.8],
        [[threaded("CM 50/00", 2.8, 14, 0.38, *rp11, 0.37, SINGLE_PHASE),
          threaded("CM 75/00", 3.0, 18.5, 0.40, *rp11, 0.55, SINGLE_PHASE),
          threaded("CM 100/00", 3.0, 24, 0.42, *rp11, 0.75, SINGLE_PHASE)],
         [threaded("CM 164/00", 3.6, 29, 0.46, *rp1141, 1.1, SINGLE_PHASE),
          threaded("CM 214/00", 3.6, 35, 0.48, *rp1141, 1.5, SINGLE_PHASE)]])
    # 6: Pentax CM, large, EN 733 close-coupled, DN40 (letter = trim)
    s["T_Pump01_02_01_01_2"] = (
        [10, 15, 20, 25, 30, 35],
        [end_suction(lambda d, kw, r, size=size: f"CM 40-{size}{TRIM_LETTER[r]}", 25, h, eta,
                     "DN65", "DN40", size, 2900)
         for size, h, eta in ((125, 20, 0.62), (160, 32, 0.62), (200, 50, 0.58))])
    # 7: Pentax CBT, twin impeller, three-phase
    s["T_Pump01_02_01_01_3"] = (
        [0.6, 1.2, 2.4, 3.6, 4.8, 6.0],
        [[threaded("CBT 100/00", 3.6, 30, 0.44, *rp1141, 0.75, twin=True),
          threaded("CBT 160/00", 3.6, 40, 0.46, *rp1141, 1.1, twin=True),
          threaded("CBT 200/00", 3.6, 50, 0.47, *rp1141, 1.5, twin=True)],
         [threaded("CBT 300/01", 4.8, 52, 0.50, *rp1141, 2.2, twin=True),
          threaded("CBT 310/01", 4.8, 58, 0.50, *rp1141, 2.2, twin=True),
          threaded("CBT 400/01", 4.8, 66, 0.52, *rp1141, 3, twin=True),
          threaded("CBT 450/01", 4.8, 72, 0.52, *rp1141, 3, twin=True)]])
    # 8: Pentax CMT, three-phase threaded
    rp1511, rp215 = ("Rp 1½″", "Rp 1¼″"), ("Rp 2″", "Rp 1½″")
    s["T_Pump01_02_01_01_4"] = (
        [3, 6, 8, 10, 12, 14],
        [[threaded("CMT 164", 8, 22, 0.52, *rp1511, 1.1, rise=1.35),
          threaded("CMT 214", 8, 28, 0.53, *rp1511, 1.5, rise=1.35)],
         [threaded("CMT 300", 9.5, 32, 0.55, *rp1511, 2.2, rise=1.35),
          threaded("CMT 310", 9.5, 38, 0.55, *rp1511, 2.2, rise=1.35)],
         [threaded("CMT 550", 11, 44, 0.57, *rp215, 4, rise=1.35),
          threaded("CMT 750", 11, 52, 0.57, *rp215, 5.5, rise=1.35)]])
    # 9: Lowara FHE, EN 733, DN65 (suffix = kW x 10)
    s["T_Pump01_02_01_02_1"] = (
        [40, 60, 80, 100, 110, 120, 130, 140],
        [end_suction(lambda d, kw, r, size=size: f"FHE 65-{size}/{round(kw * 10)}", 100, h, eta,
                     "DN80", "DN65", size, 2900, trims=[0.91, 1.045])
         for size, h, eta in ((125, 20, 0.74), (160, 32, 0.74), (200, 50, 0.72))])
    # 10: Ebara CDA, twin impeller (the figure is HP; M single-phase, T three-phase)
    s["T_Pump01_02_01_03_1"] = (
        [0.6, 1.2, 2.4, 3.6, 4.8, 6.0],
        [[threaded("CDA 0.75 M", 3.6, 22, 0.42, *rp1141, 0.55, SINGLE_PHASE, twin=True),
          threaded("CDA 1.00 M", 3.6, 30, 0.44, *rp1141, 0.75, SINGLE_PHASE, twin=True),
          threaded("CDA 1.50 T", 3.6, 38, 0.46, *rp1141, 1.1, twin=True)],
         [threaded("CDA 2.00 T", 4.8, 42, 0.50, *rp1141, 1.5, twin=True),
          threaded("CDA 3.00 T", 4.8, 52, 0.52, *rp1141, 2.2, twin=True)]])
    # 11: Ebara CMB, single impeller
    s["T_Pump01_02_01_03_2"] = (
        [1.2, 2.4, 3.6, 4.8, 6.0, 7.2],
        [[threaded("CMB 0.75 M", 4.5, 16, 0.46, *rp1141, 0.55, SINGLE_PHASE),
          threaded("CMB 1.00 M", 4.5, 21, 0.48, *rp1141, 0.75, SINGLE_PHASE),
          threaded("CMB 1.50 T", 4.5, 27, 0.50, *rp1141, 1.1)],
         [threaded("CMB 2.00 T", 6, 29, 0.52, *rp1511, 1.5),
          threaded("CMB 3.00 T", 6, 37, 0.54, *rp1511, 2.2)]])
    # 12: Ebara MD, EN 733 close-coupled, DN50 (suffix = kW)
    s["T_Pump01_02_01_03_3"] = (
        [15, 30, 40, 50, 57, 64, 71],
        [end_suction(lambda d, kw, r, size=size: f"MD 50-{size}/{kw_suffix_ebara(kw)}", 50, h, eta,
                     "DN65", "DN50", size, 2900, trims=[0.91, 1.045])
         for size, h, eta in ((125, 20, 0.66), (160, 32, 0.68), (200, 50, 0.68), (250, 80, 0.64))])
    # 13: Ebara MMD, modelled as an MD-like EN 733 close-coupled range, DN40
    s["T_Pump01_02_01_03_4"] = (
        [10, 15, 20, 25, 30, 35],
        [end_suction(lambda d, kw, r, size=size: f"MMD 40-{size}/{kw_suffix_ebara(kw)}", 25, h,
                     eta, "DN65", "DN40", size, 2900, trims=[0.91, 1.045])
         for size, h, eta in ((125, 20, 0.62), (160, 32, 0.62), (200, 50, 0.58))])
    # 14: Ebara FSA, EN 733 long-coupled on a baseplate, DN65
    s["T_Pump01_02_01_03_5"] = (
        [40, 60, 80, 100, 115, 130, 145],
        [end_suction(lambda d, kw, r, size=size: f"FSA 65-{size}/{kw_suffix_ebara(kw)}", 100, h,
                     eta, "DN80", "DN65", size, 2900, trims=[0.91, 1.045])
         for size, h, eta in ((160, 32, 0.74), (200, 50, 0.72), (250, 80, 0.70))])
    # 15: Lowara CA, twin impeller, AISI 316
    s["T_Pump01_02_02_01_01_1"] = (
        [0.6, 1.2, 1.8, 2.4, 3.0, 3.6, 4.2],
        [[threaded("CA 70/33", 2.6, 24, 0.40, *rp1141, twin=True),
          threaded("CA 70/45", 2.6, 32, 0.42, *rp1141, twin=True)],
         [threaded("CA 120/33", 3.8, 26, 0.46, *rp1141, twin=True),
          threaded("CA 120/45", 3.8, 34, 0.47, *rp1141, twin=True),
          threaded("CA 120/55", 3.8, 42, 0.48, *rp1141, twin=True)]])
    # 16: Lowara CEA 210, single impeller
    s["T_Pump01_02_02_01_01_2"] = (
        [2.4, 3.6, 4.8, 6.0, 7.2, 8.4, 9.6, 10.5],
        [[threaded(f"CEA 210/{n}", 7.5, h, eta, *rp1511, rise=1.35)
          for n, h, eta in ((2, 12, 0.55), (3, 16, 0.56), (4, 19, 0.56), (5, 22, 0.56))]])
    # 17: Lowara SHE, AISI 316 EN 733, DN50 (suffix = kW x 10)
    s["T_Pump01_02_02_01_01_3"] = (
        [20, 30, 40, 50, 55, 60, 65, 70],
        [end_suction(lambda d, kw, r, size=size: f"SHE 50-{size}/{round(kw * 10)}", 50, h, eta,
                     "DN65", "DN50", size, 2900, trims=[0.91, 1.045])
         for size, h, eta in ((125, 20, 0.66), (160, 32, 0.68), (200, 50, 0.68))])
    # 18: Ebara 2CDX, twin impeller (l/min / HP x 10)
    s["T_Pump01_02_02_01_02_1"] = (
        [1.2, 1.8, 2.4, 3.0, 3.6, 4.2, 4.8],
        [[threaded("2CDX 70/15", 2.8, 36, 0.44, *rp1141, 1.1, twin=True, rise=1.35),
          threaded("2CDX 70/20", 2.8, 46, 0.45, *rp1141, 1.5, twin=True, rise=1.35)],
         [threaded("2CDX 120/20", 4.4, 36, 0.50, *rp1141, 1.5, twin=True, rise=1.35),
          threaded("2CDX 120/30", 4.4, 48, 0.52, *rp1141, 2.2, twin=True, rise=1.35),
          threaded("2CDX 120/40", 4.4, 58, 0.53, *rp1141, 3, twin=True, rise=1.35)]])
    # 19: Ebara 3LM, stainless EN 733 close-coupled, DN32
    s["T_Pump01_02_02_01_02_2"] = (
        [3, 6, 9, 12, 14, 16, 18],
        [end_suction(lambda d, kw, r, size=size: f"3LM 32-{size}/{kw_suffix_ebara(kw)}", 12.6, h,
                     eta, "DN50", "DN32", size, 2900, trims=[0.91, 1.045])
         for size, h, eta in ((125, 20, 0.55), (160, 32, 0.52), (200, 50, 0.48))])
    # 20: Lowara e-SV 15SV and 22SV (size, stages, F flanged, kW x 10, T three-phase)
    esv = lambda size: lambda n, kw: f"{size}SV{n:02d}F{round(kw * 10):03d}T"
    s["T_Pump01_02_02_02_01_1"] = (
        [6, 10, 14, 18, 22, 26],
        [multistage(esv(15), range(2, 8), 15, 17, 13.5, 0.72, "DN40", "DN40"),
         multistage(esv(22), range(2, 7), 20, 17, 12.5, 0.72, "DN50", "DN50")])
    # 21: Ebara EVM 32 and 45 (size, stages-reduced impellers, kW)
    evm = lambda size: lambda n, kw: f"EVM {size} {n}-0/{kw_suffix_ebara(kw)}"
    s["T_Pump01_02_02_02_02_1"] = (
        [15, 20, 25, 30, 35, 40, 48, 56],
        [multistage(evm(32), range(2, 7), 32, 26, 20, 0.76, "DN65", "DN65"),
         multistage(evm(45), range(2, 6), 45, 32, 24, 0.78, "DN80", "DN80")])
    # 22: Grundfos CHV 4 (the second figure is stages x 10)
    s["T_Pump01_02_02_02_03_1"] = (
        [1.5, 2.5, 3, 3.5, 4, 4.5, 5, 5.6],
        [multistage(lambda n, kw: f"CHV 4-{n * 10}", [2, 3, 4, 5, 6, 8, 10, 12], 4, 8, 6, 0.58,
                    "Rp 1¼″", "Rp 1¼″")])
    # 23: Grundfos CR 10 (size-stages)
    s["T_Pump01_02_02_02_03_2"] = (
        [4, 6, 8, 10, 11, 12, 13, 14],
        [multistage(lambda n, kw: f"CR 10-{n}", [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14], 10, 12.3,
                    9.6, 0.70, "DN40", "DN40")])
    # 24: Elias VMS 8 (size-stages)
    s["T_Pump01_02_02_02_04_1"] = (
        [3, 5, 6, 7, 8, 9, 10, 11],
        [multistage(lambda n, kw: f"VMS 8-{n}", range(2, 11), 8, 10.5, 8, 0.66, "DN32", "DN32")])
    # 25: Grundfos CM 10 and CM 15, horizontal multistage
    s["T_Pump01_02_02_03_01_1"] = (
        [4, 6, 8, 10, 12, 14, 16, 18],
        [multistage(lambda n, kw: f"CM 10-{n}", range(1, 7), 10, 10.5, 8, 0.58, "Rp 1½″", "Rp 1¼″"),
         multistage(lambda n, kw: f"CM 15-{n}", range(1, 6), 15, 12, 9, 0.60, "Rp 2″", "Rp 1½″")])
    return s


def shaft_rounded(kw):
    return round(kw, 2) if kw < 10 else round(kw, 1)


def curve_flows(p, kw, flows):
    """The catalogue flows on the pump's curve: up to 1.4 * Qbep, within the motor."""
    return [q for q in flows
            if q <= CURVE_END * p.qbep + 1e-9 and shaft_rounded(p.shaft_kw(q)) <= kw + 1e-9]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    pump_rows, point_rows = [], []
    series = series_list()
    assert len(series) == 25, len(series)
    for table, (flows, groups) in series.items():
        pumps = [p for g in groups for p in g]
        assert 4 <= len(pumps) <= 15, (table, len(pumps))
        assert 6 <= len(flows) <= 10 and flows == sorted(set(flows)) and flows[0] > 0, table
        # Pumpiran names the casing size only; the impeller column tells trims apart.
        names = [(p.model, p.impeller) for p in pumps]
        assert len(set(names)) == len(names), (table, names)
        served = set()
        ident = 0
        for cate, group in enumerate(groups, start=1):
            for before, after in zip(group, group[1:]):
                assert after.h0 > before.h0, (table, after.model)
            for p in group:
                ident += 1
                required = p.required_kw()
                kw = p.motor if p.motor is not None else next_iec(required)
                assert required <= kw + 1e-9, (table, p.model, required, kw)
                assert required >= 0.4 * kw, (table, p.model, required, kw)
                amps = (AMPS_230_1PH if p.supply == SINGLE_PHASE else AMPS_400)[kw]
                pump_rows.append([table, ident, cate, p.model, p.suction, p.discharge, p.impeller,
                                  kw_text(kw), fmt(amps), p.supply, p.rpm, fmt(p.qbep)])
                own = curve_flows(p, kw, flows)
                assert len(own) >= 2, (table, p.model, own)
                # The rows run from the series' first flow to the curve's end.
                assert own == flows[:len(own)], (table, p.model, own)
                served.update(own)
                last = None
                for q in own:
                    h = round_head(p.head(q))
                    assert h > 0 and (last is None or h < last), (table, p.model, q, h, last)
                    assert q / p.qbep <= CURVE_END + 1e-9, (table, p.model, q)
                    shaft = shaft_rounded(p.shaft_kw(q))
                    assert shaft <= kw, (table, p.model, q, shaft, kw)
                    last = h
                    eta = round(p.efficiency(q) * 100, 1)
                    assert 0 < eta <= 100, (table, p.model, q, eta)
                    point_rows.append([table, ident, fmt(q), fmt(h), ok_class(q, p.qbep), cate,
                                       fmt(shaft), fmt(eta), fmt(round(p.npsh_required(q), 1))])
        assert served == set(flows), (table, sorted(set(flows) - served))

    with open(os.path.join(here, "pumps.csv"), "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["Series", "IdPump", "Cate", "PumpModel", "M_In", "R_In", "Parvaneh", "HP", "A",
                    "Supply", "Rpm", "QBep"])
        w.writerows(pump_rows)
    with open(os.path.join(here, "points.csv"), "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["Series", "IdPump", "WaterOut", "PSI", "Ok", "Cate", "P2", "Eta", "NPSHr"])
        w.writerows(point_rows)
    print(f"{len(pump_rows)} pumps, {len(point_rows)} points")


if __name__ == "__main__":
    main()
