# The builder's tests call its commands as functions from quorvel_pack_lib.
target_link_libraries(builder_tests PRIVATE quorvel_pack_lib)
