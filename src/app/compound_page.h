// The Compnd page: the analytes, the analyte of every injection, the
// ligands, the colour buttons and the scaling of the responses.
#pragma once

#include "platform/controls.h"
#include "platform/window_system.h"
#include "table/kelvaris_grid.h"

namespace kelvaris {

// The analyte colour button's three states and the ligand button's two.
enum AnalyteColourMode : int { acBlack = 0, acByNumber = 1, acByConcentration = 2 };
enum LigandColourMode : int { lcBlack = 0, lcByFlowCell = 1 };

struct CompoundPage {
  explicit CompoundPage(WindowSystem& ws)
      : InjAnalyteGrid("InjAnalyteGrid", ws), CompoundGrid("CompoundGrid", ws), LigandGrid("LigandGrid", ws) {}

  TKelvarisGrid InjAnalyteGrid;
  TKelvarisGrid CompoundGrid;
  TKelvarisGrid LigandGrid;
  EditBox CompoundBox{"CompoundBox"};
  UpDown CompoundUpDown{"CompoundUpDown"};
  EditBox LigandBox{"LigandBox"};
  UpDown LigandUpDown{"LigandUpDown"};
  Label LigandLabel{"LigandLabel"};
  // Names the analytes whose concentrations stay a mass per volume for want
  // of an MW; hidden when there are none.
  Label MassUnitLabel{"MassUnitLabel"};
  Action AnalyteColorButton{"AnalyteColorButton"};
  Action LigandColorButton{"LigandColorButton"};
  int AnalyteColour = acBlack;
  int LigandColour = lcBlack;

  // Scaling.
  CheckBox ScaleCheck{"ScaleCheck"};        // "Multiply by"
  EditBox ScaleBox{"ScaleBox"};             // the factor
  CheckBox DivideMWCheck{"DivideMWCheck"};  // "Divide by MW"
};

}  // namespace kelvaris
