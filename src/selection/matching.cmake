target_sources(selection_core PRIVATE)
target_sources(selection_ui PRIVATE tform99.h tform99.cpp)
