"""The parts of bench/run-bench: its children and their X servers, what /proc says about a
process, the figures, each kind of measurement, and the table."""
