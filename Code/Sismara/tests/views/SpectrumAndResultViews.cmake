# The FFT, PSD and weighted-acceleration result views, opened as the vibration mode opens
# them (ControllerStandIn.h stands in for their controllers; AnalysisStandIn.h opens the
# four views of an ISO 2631-1 analysis).
sismara_add_view_test(ResultViewsTest AnalysisStandIn.h ComputationStrip.h ControllerStandIn.h PanelDriver.h
  RawViewTestSupport.h ReferenceTable.h ResultsOnShow.h)
# The plots' empty frame and its note are private to the library; the reference band values
# are a fixture.
target_include_directories(SismaraResultViewsTest PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/../../src")
target_compile_definitions(SismaraResultViewsTest PRIVATE SISMARA_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/../fixtures")
# The axis arithmetic of the spectrum plots is private to the library: the test compiles it.
sismara_add_view_test(SpectrumViewsTest AnalysisStandIn.h ControllerStandIn.h PanelDriver.h RawViewTestSupport.h
  ReferenceTable.h ../../src/views/plots/SpectrumAxes.cpp)
target_compile_definitions(SismaraSpectrumViewsTest PRIVATE SISMARA_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/../fixtures")
target_include_directories(SismaraSpectrumViewsTest PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/../../src")
# When each view computes, counted as the user moves between the four tabs.
sismara_add_view_test(ViewRecomputeTest AnalysisStandIn.h ControllerStandIn.h RawViewTestSupport.h)
# The views' computations off the window's thread, with their progress, Cancel and discards.
sismara_add_view_test(ViewComputationTest AnalysisStandIn.h ComputationStrip.h ControllerStandIn.h PanelDriver.h
  PoolGate.h RawViewTestSupport.h ResultsOnShow.h)
target_include_directories(SismaraViewComputationTest PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/../../src")
# A setting edited and not yet calculated: each view whose results it would change says so, on
# either thread, until they are computed.
sismara_add_view_test(UncomputedSettingsTest AnalysisStandIn.h ComputationStrip.h ControllerStandIn.h PanelDriver.h
  PoolGate.h RawViewTestSupport.h ResultsOnShow.h)
target_include_directories(SismaraUncomputedSettingsTest PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/../../src")
# The raw view's pages computed off the window's thread after each change the user makes.
sismara_add_view_test(RawViewComputationTest ComputationStrip.h ControllerStandIn.h PanelDriver.h PoolGate.h RawViewTestSupport.h)
target_include_directories(SismaraRawViewComputationTest PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/../../src")
# Numbers typed into the views' fields under the C and the German locale: used as typed, or
# refused on the field with the view saying which and why.
sismara_add_view_test(TypedFieldsTest AnalysisStandIn.h ComputationStrip.h ControllerStandIn.h PanelDriver.h
  RawViewTestSupport.h ResultsOnShow.h TypingAsAUser.h)
# A field the program greys or re-ranges shows the value then used, and the advice of a refused
# German grouped text offers only what its field takes.
sismara_add_view_test(FieldsShowWhatIsUsedTest AnalysisStandIn.h ControllerStandIn.h ImportDialogAnswers.h PanelDriver.h
  RawViewTestSupport.h TypingAsAUser.h)
