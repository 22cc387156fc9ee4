# The scans run end to end against the simulator, started in-process on an ephemeral
# 127.0.0.1 port, and against the local test server where a fault is easier to stage.
target_link_libraries(${TARGET} PRIVATE corvane_market_sim_lib)
