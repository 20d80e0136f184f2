# Tests of the duty-point logic, the dialog and norvela-select.
norvela_add_test(tst_pumpmatcher SOURCES tst_pumpmatcher.cpp LIBS selection_core)
norvela_add_test(tst_norvelaselect SOURCES tst_norvelaselect.cpp LIBS catalogue settings)
get_property(sample_catalogue_file GLOBAL PROPERTY NORVELA_SAMPLE_CATALOGUE)
target_compile_definitions(tst_norvelaselect PRIVATE NORVELA_SELECT="$<TARGET_FILE:norvela-select>"
  NORVELA_SAMPLE_CATALOGUE_FILE="${sample_catalogue_file}")
add_dependencies(tst_norvelaselect norvela-select sample_catalogue)
norvela_add_test(tst_tform99 SOURCES tst_tform99.cpp LIBS selection_ui)
