# Tests of the duty-point logic, the dialog and norvela-select.
norvela_add_test(tst_pumpmatcher SOURCES tst_pumpmatcher.cpp LIBS selection_core)
