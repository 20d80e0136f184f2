target_sources(selection_ui PRIVATE
  tform_message.h tform_message.cpp
  tform_resultpump.h tform_resultpump.cpp
  sheetprint.h sheetprint.cpp
)
