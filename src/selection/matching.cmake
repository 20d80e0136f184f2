# The duty-point logic and the pump matching (no widgets), and the dialog.
target_sources(selection_core PRIVATE
  matchtexts.h
  matchoutcome.h
  efficiencyhint.h efficiencyhint.cpp
  dutypointentry.h dutypointentry.cpp
  pumpmatcher.h pumpmatcher.cpp
)
target_sources(selection_ui PRIVATE tform99.h tform99.cpp)
