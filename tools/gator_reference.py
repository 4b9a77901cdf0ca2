#!/usr/bin/env python3
"""Independent reading of a bio-layer interferometry run folder, for the
numbers the reader's tests check (run once by hand:
python3 tools/gator_reference.py tests/data/gator).

Works from the files alone with the standard library: the CSV module for the
channel recordings, configparser for the INI files. For each association
step (kind 2) of ExperimentStep.ini it takes the window from the baseline
step right before it to the end of the dissociation step right after it,
and prints, per channel, the readings in the window with the first and last
time and response, and the well's sample (column c, channel k: well 8c + k)
from Setting.ini."""
import configparser
import csv
import json
import os
import re
import sys


def steps_of(folder):
    ini = configparser.ConfigParser(strict=False, interpolation=None)
    ini.optionxform = str
    with open(os.path.join(folder, "ExperimentStep.ini"), encoding="latin-1") as f:
        text = "\n".join(l for l in f.read().splitlines() if not l.startswith("Step") or "{" not in l)
    ini.read_string(text)
    assays = {}
    for section in ini.sections():
        m = re.fullmatch(r"Experiment(\d+)", section)
        if not m:
            continue
        rows = sorted((int(k[4:]), [float(x) for x in v.split(",")])
                      for k, v in ini[section].items() if k.startswith("Step"))
        assays[int(m.group(1))] = [r for _, r in rows]
    return assays


def plate_of(folder):
    ini = configparser.ConfigParser(strict=False, interpolation=None)
    ini.optionxform = str
    with open(os.path.join(folder, "Setting.ini"), encoding="latin-1") as f:
        ini.read_string(f.read())
    kin = ini["SampleKinetics"]
    wells = {int(k[4:]): v.split(",") for k, v in kin.items() if k.startswith("Well")}
    pre = json.loads(ini["BasicInformation"]["PreExperiment"][1:-1])
    return wells, kin["ConcentrationUnit"], kin["MolarConcentrationUnit"], pre["AssayShakerATemperature"]


def main(folder):
    wells, mass_unit, molar_unit, temperature = plate_of(folder)
    print("temperature", temperature, "units", mass_unit, molar_unit)
    for assay, steps in sorted(steps_of(folder).items()):
        for k in range(1, 9):
            path = os.path.join(folder, f"Assay_{assay}_Channel{k}.csv")
            if not os.path.exists(path):
                continue
            with open(path, newline="") as f:
                rows = list(csv.reader(f))
            header, data = rows[0], [(float(r[1]), float(r[0])) for r in rows[1:] if r]
            for i, (col, begin, end, kind) in enumerate(steps):
                if kind != 2:
                    continue
                start = steps[i - 1][1] if i > 0 and steps[i - 1][3] == 0 and steps[i - 1][2] == begin else begin
                stop = steps[i + 1][2] if i + 1 < len(steps) and steps[i + 1][3] == 3 else end
                window = [p for p in data if start <= p[0] <= stop]
                well = wells.get(int(col) * 8 + k)
                print(f"assay {assay} channel {k}: {len(header)} names, {len(rows[1])} values a row;",
                      f"window {start}-{stop} s, association {begin}-{end} s, {len(window)} readings,",
                      f"first {window[0]}, last {window[-1]}; well {int(col) * 8 + k}: {well}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tests/data/gator")
