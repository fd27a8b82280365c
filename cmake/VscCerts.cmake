# Test certificates, generated at build time with the openssl command line:
#   ${VSC_APP_DIR}/pem: "server-ca.pem", "clients-cert.pem", "certified-key.pem" (the
#     console's client key, encrypted with the client key pass phrase);
#   ${VSC_SIM_PEM_DIR}: the simulated server's certificate and key, its CA, and a rogue
#     CA with certificates the console must refuse.
# Private keys exist only in the build folder.
#
# VSC_CLIENT_KEY_SOURCE is the default of the program setting "secrets/clientKeySource"
# from which the console derives the client key pass phrase; the script derives the
# same pass phrase from it, so the generated key opens with the default setting.
set(VSC_CLIENT_KEY_SOURCE "Halvek SarnelClient key" CACHE STRING
    "Default source text of the client key pass phrase (ASCII, no quotes)")
set(VSC_SIM_PEM_DIR ${CMAKE_BINARY_DIR}/sim-pem)

find_program(VSC_OPENSSL openssl REQUIRED)
set(_vsc_cert_script ${CMAKE_CURRENT_LIST_DIR}/vsc-gen-certs.sh)
set(_vsc_cert_outputs
  ${VSC_APP_DIR}/pem/server-ca.pem
  ${VSC_APP_DIR}/pem/clients-cert.pem
  ${VSC_APP_DIR}/pem/certified-key.pem
  ${VSC_SIM_PEM_DIR}/ca-cert.pem
  ${VSC_SIM_PEM_DIR}/server-cert.pem
  ${VSC_SIM_PEM_DIR}/server-key.pem
  ${VSC_SIM_PEM_DIR}/rogue-ca-cert.pem
  ${VSC_SIM_PEM_DIR}/rogue-server-cert.pem
  ${VSC_SIM_PEM_DIR}/rogue-server-key.pem
  ${VSC_SIM_PEM_DIR}/rogue-client-cert.pem
  ${VSC_SIM_PEM_DIR}/rogue-client-key.pem)
# The source text is part of the command line, so a new text regenerates the files.
add_custom_command(
  OUTPUT ${_vsc_cert_outputs}
  COMMAND bash ${_vsc_cert_script} ${VSC_APP_DIR}/pem ${VSC_SIM_PEM_DIR} "${VSC_CLIENT_KEY_SOURCE}"
  DEPENDS ${_vsc_cert_script}
  COMMENT "Generating the test certificates"
  VERBATIM)
add_custom_target(vsc_certs ALL DEPENDS ${_vsc_cert_outputs})
