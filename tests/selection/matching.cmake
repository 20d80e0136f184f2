# tests of the duty-point logic, the dialog and norvela-select
