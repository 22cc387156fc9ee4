# Payloads built from the simulated market's bars, as a scan of it would build them.
target_link_libraries(${TARGET} PRIVATE corvane_market_sim_lib)
