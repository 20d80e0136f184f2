# tests of the result sheet, the message dialog and printing
