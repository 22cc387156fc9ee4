# The window's Corvane List and symbol review run against the market simulator, in-process on 127.0.0.1.
target_link_libraries(${TARGET} PRIVATE corvane_market_sim_lib)
