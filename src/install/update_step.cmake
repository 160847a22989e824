# The database step of an update.
target_sources(zeb_install PRIVATE
  update_step.cpp
  database_swap.cpp
  previous_backup.cpp
)
