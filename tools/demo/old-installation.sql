-- An installation of version 3.0.0 in use: a few operators with their
-- plans, communiqués (transmitted and not, with the version stamps the
-- update rules convert), readjustments with and without expense items, and
-- items of codes the update keeps and drops.
INSERT INTO TA_SISTEMA (DE_VERSAO_BANCO, DE_VERSAO_SISTEMA) VALUES ('3.0.0', '3.0.0');

INSERT INTO TA_ITEM_DESP_ASST (CD_ITEM_DESP_ASST, DE_ITEM_DESP_ASST) VALUES
  (2, 'Consultas'), (3, 'Exames simples'), (4, 'Exames complexos'), (5, 'Terapias'),
  (6, 'Internações'), (7, 'Outros atendimentos ambulatoriais'), (16, 'Demais despesas');

INSERT INTO TB_OPERADORA (NR_REGS_OPER, DE_RAZAO_SOCIAL, NR_CNPJ) VALUES
  ('312345', 'Saúde Plena Assistência Médica Ltda', '12.345.678/0001-90'),
  ('405671', 'Cooperativa Médica Vale Verde', '23.456.789/0001-01'),
  ('358902', 'Vida Nova Planos de Saúde S.A.', '34.567.890/0001-12');

INSERT INTO TB_PLANO_REAJUSTE (NR_REGS_OPER, SEQ_PLANO, NR_REG_PLANO, DE_PLANO) VALUES
  ('312345', 1, '401234991', 'Plano Essencial'),
  ('312345', 2, '999999999', 'Plano Antigo (sem registro)'),
  ('405671', 1, '402345002', 'Plano Familiar'),
  ('405671', 2, '402346000', 'Plano Empresarial'),
  ('358902', 1, '403456013', 'Plano Individual');

INSERT INTO TB_COMUNICADO
  (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, DT_COMUNICADO, IN_TRANSMITIDO, VERSAO_ZEB) VALUES
  ('312345', #05/01/2005#, 1, #04/15/2005#, 1, '2.0.7'),
  ('312345', #05/01/2006#, 2, #04/20/2006#, 1, '3.0.1'),
  ('405671', #03/01/2006#, 1, #02/10/2006#, 1, '300'),
  ('405671', #07/01/2006#, 2, #06/15/2006#, 0, '3.0.0'),
  ('358902', #06/01/2006#, 1, #05/20/2006#, 1, '3.1.5'),
  ('358902', #09/01/2006#, 2, NULL, 0, NULL);

INSERT INTO TB_REAJUSTE
  (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, SEQ_PLANO, SEQ_REAJUSTE, PC_REAJUSTE,
   CD_MOTIVO_REAJUSTE, LG_INT_FRANQ_COPART, PC_REAJ_COPART_FRANQ, CD_PLANO_OPER) VALUES
  ('312345', #05/01/2005#, 1, 1, 1, 11.69, 1, 'N', 0, 'A-100'),
  ('312345', #05/01/2006#, 2, 1, 1, 8.89, 0, 'S', 5.5, NULL),
  ('312345', #05/01/2006#, 2, 2, 1, 8.89, 2, NULL, NULL, NULL),
  ('405671', #03/01/2006#, 1, 1, 1, 9.5, 1, 'S', 10, 'F-01'),
  ('405671', #03/01/2006#, 1, 2, 1, 9.5, 1, 'S', 10, 'E-01'),
  ('405671', #07/01/2006#, 2, 1, 1, 7.2, 3, 'N', 0, 'F-01'),
  ('358902', #06/01/2006#, 1, 1, 1, 12.0, 1, 'S', 0, 'I-10'),
  ('358902', #09/01/2006#, 2, 1, 1, 6.1, NULL, 'S', NULL, NULL);

INSERT INTO TB_ITEM_DESP_REAJUSTE
  (NR_REGS_OPER, DT_INIC_VIGN, SEQ_COMUNICADO, SEQ_PLANO, SEQ_REAJUSTE, CD_ITEM_DESP_ASST,
   VL_FRANQUIA_ITEM, PC_FRANQUIA_ITEM, TX_OBSERVACAO) VALUES
  ('312345', #05/01/2005#, 1, 1, 1, 2, 50.0, 20.0, 'Consulta eletiva'),
  ('312345', #05/01/2005#, 1, 1, 1, 99, 10.0, 5.0, 'Código antigo'),
  ('312345', #05/01/2006#, 2, 1, 1, 2, 55.0, 20.0, NULL),
  ('312345', #05/01/2006#, 2, 1, 1, 3, 30.0, 10.0, NULL),
  ('312345', #05/01/2006#, 2, 1, 1, 7, 15.0, NULL, NULL),
  ('312345', #05/01/2006#, 2, 1, 1, 1, 12.0, 5.0, 'Código descontinuado'),
  ('312345', #05/01/2006#, 2, 1, 1, 24, 8.0, 2.0, NULL),
  ('405671', #03/01/2006#, 1, 1, 1, 16, 40.0, 15.0, NULL),
  ('405671', #03/01/2006#, 1, 1, 1, 36, 9.0, 3.0, NULL),
  ('358902', #06/01/2006#, 1, 1, 1, 20, 120.0, 30.0, NULL),
  ('358902', #06/01/2006#, 1, 1, 1, 21, 60.0, 25.0, NULL),
  ('358902', #06/01/2006#, 1, 1, 1, 8, 5.0, 1.0, NULL);
