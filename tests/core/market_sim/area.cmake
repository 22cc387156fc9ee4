# The simulator's tests run it in-process on an ephemeral 127.0.0.1 port.
target_link_libraries(${TARGET} PRIVATE corvane_market_sim_lib)
