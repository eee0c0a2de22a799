# Running Win32 test executables under Wine from CTest (filled in by the
# Wine test setup): quorvel_wine_gtest(target) registers a gtest executable.
function(quorvel_wine_gtest target)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 120)
endfunction()
